/*
 * Gives the configuration descriptions equality and stream output for test assertions. The
 * comparisons nest: an ECU or a group compares its resource ids, links and parameters with the
 * operators defined above it, and lists must agree in order as well as in content.
 */
#pragma once

#include <ostream>
#include <tuple>

#include "Topology/VSubnetComParamConfigColl.h"

// Comparable and printable, so that a difference between two configurations shows where it is.
inline bool operator==(const VResourceDesc& a, const VResourceDesc& b)
{
    // The role counts too: a Can receiver with role Uudt differs from one with role Obd, even
    // under the same key.
    return std::tie(a.mKey, a.mType, a.mRole) == std::tie(b.mKey, b.mType, b.mRole);
}

inline bool operator==(const VLinkDesc& a, const VLinkDesc& b)
{
    return a.mSource == b.mSource && a.mTarget == b.mTarget;
}

inline bool operator==(const VComParam& a, const VComParam& b)
{
    return a.mName == b.mName && a.mValue == b.mValue;
}

inline bool operator==(const VEcuDesc& a, const VEcuDesc& b)
{
    return a.mId == b.mId && a.mDiagChannelPhys == b.mDiagChannelPhys &&
           a.mTransmitters == b.mTransmitters && a.mReceivers == b.mReceivers &&
           a.mLinks == b.mLinks && a.mComParams == b.mComParams;
}

inline bool operator==(const VFuncGroupDesc& a, const VFuncGroupDesc& b)
{
    return a.mId == b.mId && a.mDiagChannelFunc == b.mDiagChannelFunc &&
           a.mTransmitters == b.mTransmitters && a.mLinks == b.mLinks && a.mEcus == b.mEcus &&
           a.mComParams == b.mComParams;
}

inline std::ostream& operator<<(std::ostream& out, const VResourceDesc& desc)
{
    return out << '{' << desc.mKey << ", " << desc.mType << ", " << desc.mRole << '}';
}

inline std::ostream& operator<<(std::ostream& out, const VLinkDesc& link)
{
    return out << link.mSource << " -> " << link.mTarget;
}

inline std::ostream& operator<<(std::ostream& out, const VComParam& comParam)
{
    return out << comParam.mName << '=' << comParam.mValue;
}

// Prints only the id, channel and parameters, so two ECUs that differ in their transmitters,
// receivers or links print alike.
inline std::ostream& operator<<(std::ostream& out, const VEcuDesc& ecu)
{
    out << "ECU " << ecu.mId << " channel " << ecu.mDiagChannelPhys << " comParams";
    for (const VComParam& comParam : ecu.mComParams)
        out << ' ' << comParam;
    return out;
}

// Likewise leaves out the transmitters, links and member ECUs, though equality compares them.
inline std::ostream& operator<<(std::ostream& out, const VFuncGroupDesc& group)
{
    out << "group " << group.mId << " channel " << group.mDiagChannelFunc << " comParams";
    for (const VComParam& comParam : group.mComParams)
        out << ' ' << comParam;
    return out;
}
