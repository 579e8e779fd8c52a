#!/usr/bin/env python3
"""The layer check against dependency files as the compiler writes them, each with one way of
breaking the rule: a header of the platform's runtime reached through the file's own folder,
an SDL header, the SQLite header, and an include root's link followed out of the game."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "tools", "layers", "check_layers.py")


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        self.src = os.path.join(root, "src")
        self.build = os.path.join(root, "build")
        self.system = os.path.join(root, "usr", "include")
        files = ["run/a.cpp", "run/a.h", "hazards/b.h", "platform/object.h", "platform/core/engine.h",
                 "app/app.h"]
        for f in files:
            self.touch(os.path.join(self.src, f))
        for f in ["c++/12/vector", "stdio.h", "SDL2/SDL.h", "sqlite3.h", "nlohmann/json_fwd.hpp",
                  "nlohmann/detail/macro_scope.hpp"]:
            self.touch(os.path.join(self.system, f))
        # The game's include root: links to platform/*.h and to the game's folders.
        inc = os.path.join(self.build, "include-game")
        os.makedirs(os.path.join(inc, "platform"))
        os.symlink(os.path.join(self.src, "platform", "object.h"), os.path.join(inc, "platform", "object.h"))
        os.symlink(os.path.join(self.src, "run"), os.path.join(inc, "run"))
        self.probe = os.path.join(self.build, "probe.d")
        self.depfile("probe.d", "probe.o", ["std_headers.cpp", self.sys("c++/12/vector"), self.sys("stdio.h")])

    def tearDown(self):
        self.tmp.cleanup()

    @staticmethod
    def touch(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "w").close()

    def sys(self, f):
        return os.path.join(self.system, f)

    def depfile(self, name, target, deps):
        path = os.path.join(self.build, "game", name)
        if name == "probe.d":
            path = self.probe
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(target + ": \\\n " + " \\\n ".join(deps) + "\n")

    def check(self):
        r = subprocess.run([sys.executable, CHECK, "--source", self.src, "--build", self.build, "--depfiles",
                            os.path.join(self.build, "game"), "--std-probe", self.probe],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def a_cpp_reading(self, *extra):
        inc = os.path.join(self.build, "include-game")
        self.depfile("a.cpp.o.d", "CMakeFiles/skyhen_game.dir/run/a.cpp.o",
                     [os.path.join(self.src, "run", "a.cpp"), os.path.join(inc, "run", "a.h"),
                      os.path.join(self.src, "hazards", "b.h"), os.path.join(inc, "platform", "object.h"),
                      self.sys("c++/12/vector"), self.sys("stdio.h"), self.sys("nlohmann/json_fwd.hpp"),
                      self.sys("nlohmann/detail/macro_scope.hpp")] + list(extra))

    def test_what_the_rule_allows_passes(self):
        self.a_cpp_reading()
        status, out = self.check()
        self.assertEqual(status, 0, out)
        self.assertIn("1 game sources", out)

    def test_each_way_round_the_include_root_is_named(self):
        inc = os.path.join(self.build, "include-game")
        cases = [
            (os.path.join(self.src, "run", "..", "platform", "core", "engine.h"), "platform/core/engine.h"),
            (os.path.join(inc, "run", "..", "platform", "core", "engine.h"), "platform/core/engine.h"),
            (os.path.join(self.src, "run", "..", "app", "app.h"), "app/app.h"),
            (self.sys("SDL2/SDL.h"), self.sys("SDL2/SDL.h")),
            (self.sys("sqlite3.h"), self.sys("sqlite3.h")),
        ]
        for written, named in cases:
            with self.subTest(written=written):
                self.a_cpp_reading(written)
                status, out = self.check()
                self.assertEqual(status, 1, out)
                self.assertIn("run/a.cpp: " + named, out)
                self.assertEqual(out.count("\n  "), 1, out)  # that header alone

    def test_no_dependency_files_is_an_error_not_a_pass(self):
        status, out = self.check()
        self.assertEqual(status, 2, out)
        self.assertIn("no dependency files", out)


if __name__ == "__main__":
    unittest.main()
