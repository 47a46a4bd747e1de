#pragma once

#include <string>

// One input of the ODX fuzzer, in one of three forms: the bytes of a PDX archive (they begin as a
// zip archive does), named parts packed into one ("#parts", then each part after a line
// "=== <entry name>"; a catalogue listing them is added unless a part is "index.xml"), so that
// mutations reach past the zip layer; or else one .odx-d document, read beside the comparam
// files of the example vehicle. A first line "#variant <short name>" before any of them chooses
// that ECU variant.
class VOdxInputRun
{
public:
    // The directory holds the run's files; the example's comparam files are copied into it.
    VOdxInputRun(std::string directory, const std::string& exampleDirectory);

    // The reader's message if it refused the input, else "" once the configuration it read has
    // been checked and written as JSON.
    std::string Run(const std::string& input) const;

private:
    std::string WriteInput(const std::string& input) const;

    std::string mDirectory;
};

// The example vehicle's files in the form of named parts.
std::string PartsOf(const std::string& directory);

// The file's bytes, none if it cannot be read.
std::string ReadBytes(const std::string& path);
