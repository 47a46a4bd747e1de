/*
 * Packs the example vehicle's files into one archive, reading each file whole and changing only
 * DoIP_Vehicle.odx-d in memory, so the example directory itself is not written to.
 */
#include "ServicesVehicle.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "OdxTestFiles.h"
#include "ReadServices.h"

namespace
{

std::string Inserted(std::string text, const std::string& after, const std::string& insertion)
{
    // Only the first occurrence of the marker counts. A missing marker throws, so an example that
    // has changed stops the test instead of giving an archive without the insertion.
    const std::size_t at = text.find(after);
    if (at == std::string::npos)
        throw std::runtime_error("no " + after + " in the example");
    return text.insert(at + after.size(), insertion);
}

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

void WriteServicesVehicle(const std::string& examplesDirectory, const std::string& path,
                          const std::string& variants)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry :
         std::filesystem::directory_iterator(examplesDirectory + "/odx/doip-vehicle"))
    {
        const std::string name = entry.path().filename().string();
        std::string text = Contents(entry.path());
        // The inner call runs first, so the closing tag is sought in a text that already holds the
        // read services.
        if (name == "DoIP_Vehicle.odx-d")
            text = Inserted(
                Inserted(text, "<SHORT-NAME>EngineControl</SHORT-NAME>", ReadServices::Content()),
                "</BASE-VARIANTS>", variants.empty() ? "" : OdxText::Variants(variants));
        entries.emplace_back(name, text);
    }
    WriteZip(path, entries);
}
