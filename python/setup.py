"""Builds talvenor._talvenor with the project's CMake (target talvenor_python)
for the interpreter that runs this, and puts it into the package."""

import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent.parent


def version():
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(Talvenor VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", SOURCE, "-B", build,
                        "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                        "-DTALVENOR_BUILD_UI=OFF", "-DTALVENOR_BUILD_CLI=OFF",
                        "-DTALVENOR_BUILD_SQLITE=OFF", "-DTALVENOR_BUILD_POSTGRESQL=OFF",
                        "-DTALVENOR_BUILD_PYTHON=ON", f"-DPython3_EXECUTABLE={sys.executable}"],
                       check=True)
        subprocess.run(["cmake", "--build", build, "--target", "talvenor_python",
                        "--parallel", "2"], check=True)
        built = build / "python" / "talvenor" / ("_talvenor" + sysconfig.get_config_var("EXT_SUFFIX"))
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=version(),
    ext_modules=[Extension("talvenor._talvenor", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
