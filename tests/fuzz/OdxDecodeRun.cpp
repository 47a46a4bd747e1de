/*
 * Turns one input into a response name or "refused". The catalogue lives in function statics, so
 * the directory given on the first call serves the later ones too.
 */
#include "OdxDecodeRun.h"

#include <memory>

#include "OdxServices/VOdxServices.h"

std::string RunOdxDecode(const std::string& odxDirectory, const std::uint8_t* pData,
                         std::size_t size)
{
    // Read once: the fuzzer calls this for every input.
    static const std::unique_ptr<const VOdxServiceCatalog> pCatalog =
        std::make_unique<const VOdxServiceCatalog>(odxDirectory + "/Services.odx-d");
    static const std::vector<VOdxServiceInfo>& services = pCatalog->Services("ECU");
    if (size == 0)
        return "refused";
    // The modulo keeps the index in range: with 5 services, byte 12 picks index 2.
    const VOdxServiceInfo& service = services[pData[0] % services.size()];
    try
    {
        return pCatalog
            ->Decode("ECU", service.mName, std::vector<std::uint8_t>(pData + 1, pData + size))
            .mResponse;
    }
    catch (const VOdxServiceError&)
    {
        return "refused";
    }
}
