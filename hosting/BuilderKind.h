#pragma once

// The builder that makes the resources: the library's own RTE builder behind its entry class, or
// the FlexRay builder handed to the director.
enum class EBuilderKind
{
    eRte,
    eFlexRay
};

inline const char* BuilderName(EBuilderKind builder)
{
    return builder == EBuilderKind::eRte ? "rte" : "flexray";
}
