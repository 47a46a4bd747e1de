// How the ODX reader's time grows with the size of the data: each shape read at 1,000 to 64,000
// elements, reported as time per element (bench/odx-growth.py gives the ratio of the largest to
// the smallest). Shapes that were once quadratic: many COMPARAM-REFs of one layer, many ECUs of one
// functional group, many base variants under one chain of groups, many DOCREFs into a file of many
// top elements; one element of many attributes, whose checks once searched past the element.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>

#include "ConfigFile/VConfigFile.h"

namespace
{

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ODX MODEL-VERSION=\"2.2.0\">\n";
const int kChainLength = 8;

std::string ComParam(const std::string& name)
{
    return "<COMPARAM ID=\"" + name + "\" PARAM-CLASS=\"TIMING\" CPTYPE=\"STANDARD\"><SHORT-NAME>" +
           name + "</SHORT-NAME><PHYSICAL-DEFAULT-VALUE>0</PHYSICAL-DEFAULT-VALUE></COMPARAM>\n";
}

// The subset "Subset" with CP_P2Max and the extra parameters, then the extra top elements.
std::string Subset(const std::string& extraParams, const std::string& extraTops)
{
    return kHead +
           std::string("<COMPARAM-SUBSET ID=\"CPS\"><SHORT-NAME>Subset</SHORT-NAME><COMPARAMS>\n") +
           ComParam("CP_P2Max") + extraParams + "</COMPARAMS></COMPARAM-SUBSET>\n" + extraTops +
           "</ODX>\n";
}

std::string Stacks()
{
    return kHead + std::string("<COMPARAM-SPEC ID=\"STACKS\"><SHORT-NAME>Stacks</SHORT-NAME>"
                               "<PROT-STACKS><PROT-STACK ID=\"PS\"><SHORT-NAME>CAN</SHORT-NAME>"
                               "<PDU-PROTOCOL-TYPE>ISO_15765_3_on_ISO_15765_2</PDU-PROTOCOL-TYPE>"
                               "<COMPARAM-SUBSET-REFS><COMPARAM-SUBSET-REF ID-REF=\"CPS\"/>"
                               "</COMPARAM-SUBSET-REFS></PROT-STACK></PROT-STACKS>"
                               "</COMPARAM-SPEC>\n</ODX>\n");
}

std::string Layer(const char* tag, const std::string& id, const std::string& parent,
                  const std::string& refs = "")
{
    return std::string("<") + tag + " ID=\"" + id + "\"><SHORT-NAME>" + id + "</SHORT-NAME>" +
           (refs.empty() ? "" : "<COMPARAM-REFS>" + refs + "</COMPARAM-REFS>") +
           "<PARENT-REFS><PARENT-REF ID-REF=\"" + parent + "\"/></PARENT-REFS></" + tag + ">\n";
}

std::string Container(const std::string& groups, const std::string& bases)
{
    return kHead +
           std::string("<DIAG-LAYER-CONTAINER ID=\"DLC\"><SHORT-NAME>Layers</SHORT-NAME>"
                       "<PROTOCOLS><PROTOCOL ID=\"PR\"><SHORT-NAME>PR</SHORT-NAME>"
                       "<COMPARAM-SPEC-REF ID-REF=\"STACKS\"/></PROTOCOL></PROTOCOLS>\n") +
           (groups.empty() ? "" : "<FUNCTIONAL-GROUPS>" + groups + "</FUNCTIONAL-GROUPS>\n") +
           "<BASE-VARIANTS>" + bases + "</BASE-VARIANTS></DIAG-LAYER-CONTAINER>\n</ODX>\n";
}

std::string Ref(const std::string& id, const std::string& docRef = "")
{
    return "<COMPARAM-REF ID-REF=\"" + id + "\"" +
           (docRef.empty() ? "" : " DOCREF=\"" + docRef + "\" DOCTYPE=\"COMPARAM-SUBSET\"") +
           "><SIMPLE-VALUE>1</SIMPLE-VALUE></COMPARAM-REF>\n";
}

struct VFiles
{
    std::string mLayers;
    std::string mSubset;
};

VFiles ComParamRefs(int count)
{
    std::string params;
    std::string refs;
    for (int index = 0; index < count; ++index)
    {
        params += ComParam("CP_Extra" + std::to_string(index));
        refs += Ref("CP_Extra" + std::to_string(index));
    }
    return {Container("", Layer("BASE-VARIANT", "Engine", "PR", refs)), Subset(params, "")};
}

VFiles GroupMembers(int count)
{
    std::string bases;
    for (int index = 0; index < count; ++index)
        bases += Layer("BASE-VARIANT", "Ecu" + std::to_string(index), "FG");
    return {Container(Layer("FUNCTIONAL-GROUP", "FG", "PR"), bases), Subset("", "")};
}

VFiles SharedChain(int count)
{
    std::string groups = Layer("FUNCTIONAL-GROUP", "G0", "PR");
    for (int level = 1; level < kChainLength; ++level)
        groups += Layer("FUNCTIONAL-GROUP", "G" + std::to_string(level),
                        "G" + std::to_string(level - 1), Ref("CP_P2Max"));
    std::string bases;
    for (int index = 0; index < count; ++index)
        bases += Layer("BASE-VARIANT", "Ecu" + std::to_string(index),
                       "G" + std::to_string(kChainLength - 1));
    return {Container(groups, bases), Subset("", "")};
}

VFiles DocRefSiblings(int count)
{
    std::string tops;
    std::string refs;
    for (int index = 0; index < count; ++index)
    {
        tops += "<COMPARAM-SUBSET ID=\"S" + std::to_string(index) + "\"><SHORT-NAME>S" +
                std::to_string(index) + "</SHORT-NAME></COMPARAM-SUBSET>\n";
        refs += Ref("CP_P2Max", "Subset");
    }
    return {Container("", Layer("BASE-VARIANT", "Engine", "PR", refs)), Subset("", tops)};
}

VFiles AttributesOfOneElement(int count)
{
    std::string attributes;
    for (int index = 0; index < count; ++index)
        attributes += " a" + std::to_string(index) + "=\"&amp;\"";
    std::string layers = Container("", Layer("BASE-VARIANT", "Engine", "PR"));
    const std::string name = "<SHORT-NAME>Engine</SHORT-NAME>";
    layers.replace(layers.find(name), name.size(), name + "<DESC><p" + attributes + "/></DESC>");
    return {layers, Subset("", "")};
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void ReadShape(benchmark::State& state, const std::function<VFiles(int)>& shape)
{
    const int count = static_cast<int>(state.range(0));
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("harwick-odx-bench-" + std::to_string(count));
    std::filesystem::create_directories(directory);
    const VFiles files = shape(count);
    Write(directory / "Layers.odx-d", files.mLayers);
    Write(directory / "Subset.odx-cs", files.mSubset);
    Write(directory / "Stacks.odx-c", Stacks());
    // One reading first, so that the large sizes too are timed in memory the process already has,
    // as the small ones are after their first iteration.
    benchmark::DoNotOptimize(LoadConfigFile((directory / "Layers.odx-d").string()));
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadConfigFile((directory / "Layers.odx-d").string()));
    state.counters["per_element"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(directory);
}

void Sizes(benchmark::internal::Benchmark* pBenchmark)
{
    for (int count = 1000; count <= 64000; count *= 2)
        pBenchmark->Arg(count);
    // The median of five, since a machine shared with other work moves single runs by a third.
    pBenchmark->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK_CAPTURE(ReadShape, ComParamRefs, ComParamRefs)->Apply(Sizes);
BENCHMARK_CAPTURE(ReadShape, GroupMembers, GroupMembers)->Apply(Sizes);
BENCHMARK_CAPTURE(ReadShape, SharedChain, SharedChain)->Apply(Sizes);
BENCHMARK_CAPTURE(ReadShape, DocRefSiblings, DocRefSiblings)->Apply(Sizes);
BENCHMARK_CAPTURE(ReadShape, AttributesOfOneElement, AttributesOfOneElement)->Apply(Sizes);

BENCHMARK_MAIN();
