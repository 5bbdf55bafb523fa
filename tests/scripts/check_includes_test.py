"""The include check on a small tree of its own: what it lets through and what it refuses."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-includes")

LAYERS = """\
platform/value
platform/text platform/value
platform/expr platform/value platform/text
src/ui platform/value platform/text platform/expr
src/lookup src/ui
src/company src/ui src/lookup
src/shell src/ui src/lookup src/company
src/main.cpp src/shell
"""

# Files that keep to the edges: own folder (also relative), a lower module, the runtime
# through the toolkit, another subsystem's public header along an edge.
CLEAN = {
    "platform/value/value.h": "#pragma once\n#include <string>\n",
    "platform/text/text.h": '#include "platform/value/value.h"\n',
    "platform/expr/expr.cpp": '#include "platform/text/text.h"\n#include "expr.h"\n',
    "platform/expr/expr.h": "",
    "src/ui/menu.h": '#include "platform/expr/expr.h"\n',
    "src/lookup/lookup.h": '#include "src/lookup/code_table.h"\n',
    "src/lookup/code_table.h": '#include "src/ui/menu.h"\n#include "platform/value/value.h"\n',
    "src/company/form.cpp": '#include "src/lookup/lookup.h"\n#include "src/company/form.h"\n',
    "src/company/form.h": "",
    "src/shell/menus.cpp": '#  include "src/company/company.h"\n',
    "src/company/company.h": '#include "form.h"\n',
    "src/main.cpp": '#include "src/shell/shell.h"\n',
    "src/shell/shell.h": "",
}

# Each wrong include with the fault it must give.
FAULTY = [
    ("platform/text/dates.cpp", '#include "platform/expr/expr.h"',
     "platform/text may not include platform/expr"),
    ("src/ui/help.cpp", '#include "src/lookup/lookup.h"',
     "src/ui may not include src/lookup"),
    ("src/lookup/pick.cpp", '#include "src/company/company.h"',
     "src/lookup may not include src/company"),
    ("src/company/param.cpp", '#include "src/lookup/code_table.h"',
     "src/lookup/code_table.h is internal to src/lookup: include src/lookup/lookup.h"),
    ("src/company/relative.cpp", '#include "../lookup/code_table.h"',
     "src/lookup/code_table.h is internal to src/lookup: include src/lookup/lookup.h"),
    ("src/shell/startup.cpp", '#include <src/company/form.h>',
     "src/company/form.h is internal to src/company: include src/company/company.h"),
    ("platform/expr/eval.cpp", '#include "src/ui/menu.h"',
     "platform/expr may not include src/ui"),
    ("src/pension/pension.cpp", '#include "src/ui/menu.h"',
     "belongs to no library"),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        layers = os.path.join(root, "layers.txt")
        with open(layers, "w", encoding="utf-8") as f:
            f.write(LAYERS)
        done = subprocess.run([sys.executable, SCRIPT, root, layers],
                              capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


class IncludeCheck(unittest.TestCase):
    def test_includes_along_the_edges_pass(self):
        self.assertEqual(run_check(CLEAN), (0, []))

    def test_each_wrong_include_is_reported_at_its_line(self):
        for rel, line, fault in FAULTY:
            with self.subTest(rel=rel, line=line):
                files = dict(CLEAN)
                files[rel] = files.get(rel, "") + "// first line\n" + line + "\n"
                code, out = run_check(files)
                self.assertEqual(code, 1)
                self.assertEqual(len(out), 1, out)
                self.assertTrue(out[0].startswith(rel + ":"), out[0])
                self.assertIn(fault, out[0])
                if "no library" not in fault:
                    expected_line = files[rel].count("\n")
                    self.assertTrue(out[0].startswith(f"{rel}:{expected_line}:"), out[0])


if __name__ == "__main__":
    unittest.main()
