/*
 * Builds the layers that many tests share and reads lines and values back out of texts and
 * results. TwoEcus sets each value on the layer where it belongs: the baud rate on the protocol,
 * the functional id on the group, and the physical ids and tables on the ECUs.
 */
#include "OdxFileFixture.h"

#include <algorithm>

using namespace OdxText;

std::string Base(const std::string& id, const std::string& parents, const std::string& refs)
{
    return Layer("BASE-VARIANT", id, parents, refs);
}

std::string Group(const std::string& id, const std::string& parents, const std::string& refs)
{
    return Layer("FUNCTIONAL-GROUP", id, parents, refs);
}

std::string TwoEcus(const std::string& stack)
{
    return Container(
        Protocols(Protocol("PR", stack, Ref("CP_Baudrate", "250000"))) +
        Groups(Group("FG", Parent("PR"), Ref("CP_CanFuncReqId", "2014")) +
               Group("Unused", Parent("PR"))) +
        Bases(Base("Engine", Parent("FG"),
                   Ref("CP_CanPhysReqId", "2016") + Table({{"Engine", "2024", "1512"}})) +
              Base("Gearbox", Parent("FG"),
                   Ref("CP_CanPhysReqId", "2017") + Table({{"Gearbox", "2025"}}))));
}

std::string LineOf(const std::string& text, const std::string& needle)
{
    const std::size_t place = text.find(needle);
    return "line " + std::to_string(1 + std::count(text.begin(), text.begin() + place, '\n'));
}

std::string ValueOf(const std::vector<VComParam>& comParams, const std::string& name)
{
    for (const VComParam& comParam : comParams)
        if (comParam.mName == name)
            return comParam.mValue;
    return "(not set)";
}
