#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigFile/VConfigFile.h"
#include "OdxTestFiles.h"
#include "TempDirectory.h"

// The ODX reader's tests: layers written as an .odx-d beside the test subset and stacks, or packed
// into an archive with them.
using VEntries = std::vector<std::pair<std::string, std::string>>;

inline const char kLayersFile[] = "Layers.odx-d";

std::string Base(const std::string& id, const std::string& parents, const std::string& refs = "");
std::string Group(const std::string& id, const std::string& parents, const std::string& refs = "");
// A protocol "PR" on the stack, a group "FG" with the functional request id 2014, and the ECUs
// Engine (with an unsegmented response id) and Gearbox in it.
std::string TwoEcus(const std::string& stack = "CAN");
// "line N" of the first place of the needle.
std::string LineOf(const std::string& text, const std::string& needle);
// The parameter's value, or "(not set)".
std::string ValueOf(const std::vector<VComParam>& comParams, const std::string& name);

class OdxFileTest : public testing::Test
{
protected:
    // The .odx-d of the layers with the subset and the stacks beside it.
    std::string WriteOdxD(const std::string& layers) const
    {
        mDirectory.Write("Subset.odx-cs", OdxText::Subset());
        mDirectory.Write("Stacks.odx-c", OdxText::Stacks());
        mDirectory.Write("DoIp.odx-cs", OdxText::DoIpSubset());
        return mDirectory.Write(kLayersFile, layers);
    }

    VSubnetComParamConfigColl LoadLayers(const std::string& layers,
                                         const std::vector<std::string>& variants = {}) const
    {
        VConfigFileOptions options;
        options.mVariants = variants;
        return LoadConfigFile(WriteOdxD(layers), options);
    }

    // The entries of an archive of the layers and, if given, a VEHICLE-INFO-SPEC.
    static VEntries Entries(const std::string& layers, const std::string& vehicleInfo = "")
    {
        VEntries entries{{kLayersFile, layers},
                         {"Subset.odx-cs", OdxText::Subset()},
                         {"Stacks.odx-c", OdxText::Stacks()},
                         {"DoIp.odx-cs", OdxText::DoIpSubset()}};
        if (!vehicleInfo.empty())
            entries.emplace_back("Info.odx-v", vehicleInfo);
        std::vector<std::string> files;
        for (const auto& entry : entries)
            files.push_back(entry.first);
        entries.insert(entries.begin(), {"index.xml", OdxText::Catalog(files)});
        return entries;
    }

    std::string WritePdx(const VEntries& entries) const
    {
        const std::string path = mDirectory.PathOf("vehicle.pdx");
        WriteZip(path, entries);
        return path;
    }

    static std::string ErrorOfLoading(const std::string& path,
                                      const VConfigFileOptions& options = {})
    {
        try
        {
            LoadConfigFile(path, options);
        }
        catch (const VConfigFileError& error)
        {
            return error.GetMessage().c_str();
        }
        ADD_FAILURE() << "loaded without error: " << path;
        return "";
    }

    VTempDirectory mDirectory;
};
