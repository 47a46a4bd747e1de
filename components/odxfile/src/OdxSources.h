#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "OdxSource.h"

// The ODX files that the catalogue ("index.xml") of a PDX archive lists, named by their entries;
// files of other kinds that it lists are passed over. Throws VOdxError naming the entry. The files
// together may hold at most maxXmlBytes.
std::vector<VOdxSource> ReadPdxSources(const std::string& path, std::size_t maxEntryBytes,
                                       std::size_t maxXmlBytes);

// The ODX files of several PDX archives, as one vehicle: each path is an archive or a directory,
// which stands for its .pdx files by name. Named "archive: entry"; a file that several archives
// hold alike is read once. Throws VOdxError naming the archive. The files of all together may
// hold at most maxXmlBytes.
std::vector<VOdxSource> ReadPdxSources(const std::vector<std::string>& paths,
                                       std::size_t maxEntryBytes, std::size_t maxXmlBytes);

// The .odx-d file, then the .odx-c and .odx-cs files of its directory by name, named by path.
std::vector<VOdxSource> ReadOdxDSources(const std::string& path, std::size_t maxXmlBytes);
