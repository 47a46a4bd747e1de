#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OdxServices/VOdxServices.h"
#include "TempDirectory.h"

// The services' tests: layers written as an .odx-d of their own and read into a catalogue.
class OdxServicesTest : public testing::Test
{
protected:
    // The catalogue of the layer lists (OdxText::Bases(...) and the like).
    const VOdxServiceCatalog& Read(const std::string& lists);

    // A base variant "ECU" with the dictionary and service "S": request 22 and P at byte 1,
    // positive response 62 and P at byte 1, P of DOP "D".
    const VOdxServiceCatalog& OneValue(const std::string& dops);

    // The message of the error that the call throws.
    template <typename TCall> static std::string ErrorOf(TCall call)
    {
        try
        {
            call();
        }
        catch (const VOdxServiceError& error)
        {
            return error.what();
        }
        ADD_FAILURE() << "no error";
        return "";
    }

    static std::vector<std::uint8_t> Bytes(const std::string& hex) { return OdxBytesOfHex(hex); }
    static std::string Hex(const std::vector<std::uint8_t>& bytes);
    // "name=text [unit]" of each decoded value, in order.
    static std::vector<std::string> Values(const VOdxDecoded& decoded);
    // The values with structures as {...} and arrays as [...]: "A=1, S={B=2}, F=[{C=3}]".
    static std::string Rendered(const VOdxDecoded& decoded);

    VTempDirectory mDirectory;
    std::unique_ptr<VOdxServiceCatalog> mpCatalog;
};
