"""The window tests of the test programs, for the scripts that run them under a checking tool
(scripts/memcheck-fenster, scripts/test-sanitizers).

The window tests of a program are the suites of its test files (tests/<name>/, with subfolders)
that include a window header (…/fenster/…, shell/…, or a control windows are made of:
platform/controls/…, the checked table ui/Prueftabelle.h) themselves or through a header of the
tests.

    python3 scripts/fenstersuiten.py [--alle] [--auswahl REGEX] test_x …

prints one line "<program> <suite> <tests> <pattern>[:<pattern>…]" per window suite (with --alle:
per suite, window or not); the patterns are gtest filters of its cases (a parameterised suite also
under its instantiations' prefixes). --auswahl keeps only the suites whose names the regular
expression matches.
"""
import os
import re
import sys

_EINBINDUNG = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
_FENSTER = re.compile(r'^(?:[a-z_]+/)+fenster/|^shell/|^platform/controls/|^ui/Prueftabelle\.h$')
_TEST = re.compile(r'^\s*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,', re.M)


class _Finder:
    def __init__(self, wurzel, alle=False):
        self.wurzel = wurzel
        self.alle = alle
        self.gemeinsam = os.path.join(wurzel, "tests", "common")
        self.bekannt = {}

    def zeigt_fenster(self, pfad, unterwegs):
        """True when the file includes a window header, itself or through a header of the tests."""
        if pfad in self.bekannt:
            return self.bekannt[pfad]
        if pfad in unterwegs:
            return False
        unterwegs.add(pfad)
        ja = False
        for name in _EINBINDUNG.findall(open(pfad, encoding="utf-8", errors="replace").read()):
            if _FENSTER.match(name):
                ja = True
                break
            for basis in (os.path.dirname(pfad), self.gemeinsam):
                kandidat = os.path.normpath(os.path.join(basis, name))
                if os.path.isfile(kandidat):
                    ja = self.zeigt_fenster(kandidat, unterwegs)
                    break
            if ja:
                break
        self.bekannt[pfad] = ja
        return ja

    def ordner(self, programm):
        # test_platform_controls is tests/platform/controls.
        ordner = os.path.join(self.wurzel, "tests", programm.removeprefix("test_"))
        if not os.path.isdir(ordner):
            ordner = os.path.join(self.wurzel, "tests", *programm.removeprefix("test_").split("_"))
        return ordner

    def suiten(self, programm, auswahl):
        """{suite: [set of gtest patterns, number of tests]} of the program's window suites."""
        suiten = {}
        for verzeichnis, _, dateien in sorted(os.walk(self.ordner(programm))):
            for datei in sorted(dateien):
                pfad = os.path.join(verzeichnis, datei)
                if not datei.endswith(".cpp") or not (self.alle or self.zeigt_fenster(pfad, set())):
                    continue
                for art, suite in _TEST.findall(open(pfad, encoding="utf-8", errors="replace").read()):
                    if not auswahl.search(suite):
                        continue
                    muster = [suite + ".*"] + (["*/" + suite + ".*"] if art.endswith("_P") else [])
                    eintrag = suiten.setdefault(suite, [set(), 0])
                    eintrag[0].update(muster)
                    eintrag[1] += 1
        return suiten


def fenstersuiten(wurzel, programm, auswahl=None, finder=None):
    """The window suites of one test program: {suite: [set of gtest patterns, number of tests]}.
    `auswahl`, a regular expression, keeps only the suites whose names it matches."""
    return (finder or _Finder(wurzel)).suiten(programm, re.compile(auswahl or "."))


def main(argv):
    auswahl, alle = None, False
    while argv[:1] in (["--alle"], ["--auswahl"]):
        if argv[0] == "--alle":
            alle, argv = True, argv[1:]
        else:
            auswahl, argv = argv[1], argv[2:]
    wurzel = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    finder = _Finder(wurzel, alle)
    for programm in argv:
        suiten = fenstersuiten(wurzel, programm, auswahl, finder)
        if not suiten:
            print(f"{programm}: keine Fenstertests", file=sys.stderr)
        for suite in sorted(suiten):
            muster, n = suiten[suite]
            print(programm, suite, n, ":".join(sorted(muster)))


if __name__ == "__main__":
    main(sys.argv[1:])
