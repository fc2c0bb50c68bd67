#!/usr/bin/env python3
"""Tests of setup.sh against a stand-in package manager: what it installs when a
package is missing, offered or not offered by the system's archive."""
import os
import stat
import subprocess
import tempfile
import unittest

SETUP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "setup.sh")

# Stand-ins for the commands setup.sh calls. dpkg-query reports every package
# installed except those in $FAKE_MISSING; apt-cache offers those in
# $FAKE_OFFERED; apt-get writes its arguments to $FAKE_LOG.
FAKES = {
    "dpkg-query": """#!/bin/sh
for p in $FAKE_MISSING; do [ "$p" = "$3" ] && exit 1; done
printf 'install ok installed'
""",
    "apt-cache": """#!/bin/sh
for p in $FAKE_OFFERED; do
  if [ "$p" = "$2" ]; then printf '%s:\\n  Installed: (none)\\n  Candidate: 1.0\\n' "$2"; exit 0; fi
done
for p in $FAKE_KNOWN; do
  if [ "$p" = "$2" ]; then printf '%s:\\n  Installed: (none)\\n  Candidate: (none)\\n' "$2"; exit 0; fi
done
exit 0
""",
    "apt-get": """#!/bin/sh
echo "$@" >> "$FAKE_LOG"
""",
    "id": "#!/bin/sh\necho 0\n",
    "locale": "#!/bin/sh\necho de_DE.utf8\n",
}


class SetupTest(unittest.TestCase):
    def run_setup(self, missing, offered, known=""):
        with tempfile.TemporaryDirectory() as tmp:
            for name, text in FAKES.items():
                path = os.path.join(tmp, name)
                with open(path, "w") as f:
                    f.write(text)
                os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)
            log = os.path.join(tmp, "apt.log")
            env = dict(os.environ, PATH=tmp + ":" + os.environ["PATH"], FAKE_MISSING=missing,
                       FAKE_OFFERED=offered, FAKE_KNOWN=known, FAKE_LOG=log)
            done = subprocess.run(["bash", SETUP], env=env, capture_output=True, text=True)
            calls = []
            if os.path.exists(log):
                with open(log) as f:
                    calls = f.read().splitlines()
            return done, calls

    def test_what_is_installed(self):
        # (missing, offered by the archive, known without a version, apt-get calls, said)
        cases = [
            ("", "", "", [], ""),
            ("mold", "", "", [], "mold is not offered here"),
            ("mold", "", "mold", [], "mold is not offered here"),
            ("mold", "mold", "", ["update -qq", "install -y -qq --no-install-recommends mold"], ""),
            ("cmake mold", "", "", ["update -qq", "install -y -qq --no-install-recommends cmake"],
             "mold is not offered here"),
            ("cmake mold", "mold", "",
             ["update -qq", "install -y -qq --no-install-recommends cmake mold"], ""),
        ]
        for missing, offered, known, calls, said in cases:
            with self.subTest(missing=missing, offered=offered, known=known):
                done, made = self.run_setup(missing, offered, known)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(made, calls)
                if said:
                    self.assertIn(said, done.stdout)


if __name__ == "__main__":
    unittest.main()
