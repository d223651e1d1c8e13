"""The package as installed, imported from a fresh path: the Debian package
(TALVENOR_DEB, a .deb unpacked with dpkg-deb -x) or CMake's install of the
component Python (TALVENOR_BUILD_DIR, installed into a temporary prefix).
Each is imported by a new interpreter that sees neither the build tree nor
the source tree."""

import json
import os
import subprocess
import sys
import textwrap

import pytest

PROBE = textwrap.dedent("""
    import json, sys
    import pandas
    import talvenor, talvenor.pandas
    frame = pandas.DataFrame({"id": ["A123456789", None, "a123456788"]})
    print(json.dumps({
        "file": talvenor.__file__,
        "version": talvenor.__version__,
        "valid": frame["id"].talvenor.valid().tolist(),
        "reasons": talvenor.check_many(frame["id"])["reason"].tolist(),
        "report": talvenor.check("F912345678").as_dict(),
        "numbers": talvenor.generate(3, seed=1),
        "masked": talvenor.mask("客戶 A123456789"),
        "ubn": [talvenor.ubn.check("00000005").legacy,
                frame["id"].talvenor.ubn.valid().tolist()],
        "stubs": sorted(name for name in __import__("os").listdir(
            __import__("os").path.dirname(talvenor.__file__)) if name.endswith((".pyi", ".typed"))),
    }))
""")


def package_root(tmp_path):
    deb = os.environ.get("TALVENOR_DEB")
    build = os.environ.get("TALVENOR_BUILD_DIR")
    assert deb or build, "set TALVENOR_DEB (a python3-talvenor .deb) or TALVENOR_BUILD_DIR"
    root = tmp_path / "root"
    if deb:
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    else:
        subprocess.run(["cmake", "--install", build, "--component", "Python",
                        "--prefix", root / "usr"], check=True, capture_output=True)
    return root / "usr/lib/python3/dist-packages"


def test_the_installed_package_works_from_a_fresh_path(tmp_path):
    site = package_root(tmp_path)
    assert (site / "talvenor/__init__.py").is_file()
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith("PYTHON")}
    environment["PYTHONPATH"] = str(site)
    # Run from an empty folder, so that no talvenor/ of the sources is found.
    out = subprocess.run([sys.executable, "-s", "-c", PROBE], cwd=tmp_path, env=environment,
                         check=True, capture_output=True, text=True).stdout
    result = json.loads(out)
    assert result["file"].startswith(str(site))
    assert result["valid"] == [True, False, False]
    assert result["reasons"] == ["ok", "empty", "bad-checksum"]
    assert result["report"]["kind"] == "resident" and result["report"]["category"] == "foreign"
    assert len(result["numbers"]) == 3 and result["masked"] == "客戶 A12****789"
    assert result["ubn"] == [False, [False, False, False]]
    assert result["stubs"] == ["__init__.pyi", "dask.pyi", "pandas.pyi", "py.typed", "ubn.pyi"]
