#pragma once

// The builder that makes the resources: the library's own RTE builder behind its entry class, or
// the FlexRay or DoIP builder handed to the director.
enum class EBuilderKind
{
    eRte,
    eFlexRay,
    eDoIp
};

// As the served-types table and harwickctl's --builder name it.
inline const char* BuilderName(EBuilderKind builder)
{
    switch (builder)
    {
    case EBuilderKind::eFlexRay:
        return "flexray";
    case EBuilderKind::eDoIp:
        return "doip";
    case EBuilderKind::eRte:
        break;
    }
    return "rte";
}
