"""The manual pages and the bash completion say what the programs do: every subcommand and option
that --help lists is in the page and is completed, the pages render without a warning, and the
exit status of bad usage is the one the page gives."""
import os
import re
import subprocess
import unittest

HARWICKCTL = os.environ["HARWICKCTL"]
ECUSIM = os.environ["HARWICK_ECUSIM"]
PAGES = os.environ["HARWICK_MANUAL_PAGES"]
COMPLETIONS = os.environ["HARWICK_COMPLETIONS"]


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=False)


def options_of(help_text):
    """The long and short options of a --help text's "Options:" part."""
    part = help_text.split("Options:", 1)[1].split("\n\n", 1)[0]
    return sorted(set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", part)))


def subcommands_of(help_text):
    part = help_text.split("Subcommands:", 1)[1].split("\n\n", 1)[0]
    return re.findall(r"^  (\w+) ", part, re.M)


def rendered(page):
    result = run("groff", "-man", "-Tascii", "-P-c", "-P-b", "-P-u", "-ww",
                 os.path.join(PAGES, page + ".1"))
    return result.stdout, result.stderr


def sections(text):
    """The rendered page's sections by their headings."""
    found = {}
    heading = None
    for line in text.splitlines():
        if line and not line[0].isspace():
            heading = line.strip()
            found[heading] = ""
        elif heading:
            found[heading] += line + "\n"
    return found


def completed(command, words):
    """What bash offers for the last of words, with the package's completion loaded."""
    script = (f'source "{os.path.join(COMPLETIONS, command + ".bash-completion")}"\n'
              "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
              f'{"_harwick_ecusim" if command == "harwick-ecusim" else "_harwickctl"}\n'
              'printf "%s\\n" "${COMPREPLY[@]}"\n')
    result = run("bash", "-c", script, "bash", command, *words)
    return set(result.stdout.split())


class HarwickCtlPageTest(unittest.TestCase):
    def setUp(self):
        self.top = run(HARWICKCTL, "--help").stdout
        text, self.warnings = rendered("harwickctl")
        self.sections = sections(text)

    def test_renders_without_a_warning(self):
        self.assertEqual(self.warnings, "")

    def test_every_subcommand_has_a_section_with_its_options(self):
        subcommands = subcommands_of(self.top)
        self.assertEqual(subcommands[:5], ["up", "check", "request", "convert", "discover"])
        # The services' commands come with the ODX reader.
        self.assertIn(subcommands[5:], ([], ["services", "encode", "decode", "call", "identify"]))
        self.assertIn("COMMON OPTIONS", self.sections)
        common = self.sections["COMMON OPTIONS"]
        for subcommand in subcommands:
            with self.subTest(subcommand=subcommand):
                section = self.sections.get(subcommand.upper())
                self.assertIsNotNone(section, f"no section {subcommand.upper()}")
                options = options_of(run(HARWICKCTL, subcommand, "--help").stdout)
                # discover reads no configuration; identify finds the variant itself.
                if subcommand not in ("discover", "identify"):
                    self.assertIn("--variant", options)
                for option in options:
                    if option in ("-h", "--help"):
                        continue
                    self.assertTrue(option in section or option in common,
                                    f"{subcommand} {option} is not in the page")

    def test_has_the_parts_a_reader_looks_for(self):
        for heading in ("SYNOPSIS", "EXIT STATUS", "FILES", "EXAMPLES", "SEE ALSO"):
            self.assertIn(heading, self.sections)
        for code in ("0", "1", "2"):
            self.assertRegex(self.sections["EXIT STATUS"], rf"(?m)^\s+{code}\s")
        self.assertIn("harwick-ecusim(1)", self.sections["SEE ALSO"])

    def test_completion_offers_every_subcommand_and_its_options(self):
        subcommands = subcommands_of(self.top)
        self.assertLessEqual(set(subcommands) | {"--help", "--version"},
                             completed("harwickctl", [""]))
        for subcommand in subcommands:
            with self.subTest(subcommand=subcommand):
                options = set(options_of(run(HARWICKCTL, subcommand, "--help").stdout)) - {"-h"}
                self.assertEqual(options - completed("harwickctl", [subcommand, "-"]), set())

    def test_completion_offers_the_values_of_an_option(self):
        self.assertEqual(completed("harwickctl", ["up", "x.json", "--builder", ""]),
                         {"rte", "flexray", "doip"})
        self.assertEqual(completed("harwickctl", ["up", "x.json", "--format", "j"]), {"json"})


class EcuSimPageTest(unittest.TestCase):
    def setUp(self):
        text, self.warnings = rendered("harwick-ecusim")
        self.sections = sections(text)
        self.options = options_of(run(ECUSIM, "--help").stdout)

    def test_renders_without_a_warning(self):
        self.assertEqual(self.warnings, "")

    def test_every_option_is_in_the_page_and_completed(self):
        self.assertIn("--udp-port", self.options)
        for option in self.options:
            self.assertIn(option, self.sections["OPTIONS"])
        self.assertEqual(set(self.options) - {"-h"} - completed("harwick-ecusim", ["-"]), set())

    def test_bad_usage_exits_with_the_status_the_page_gives(self):
        self.assertRegex(self.sections["EXIT STATUS"], r"(?m)^\s+2\s+Bad usage")
        result = run(ECUSIM, "--no-such-option", "x.json")
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("--no-such-option", result.stderr)
        self.assertEqual(run(ECUSIM).returncode, 2)


if __name__ == "__main__":
    unittest.main()
