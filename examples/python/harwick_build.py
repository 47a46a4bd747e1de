"""The build backend of the harwick client (PEP 517).

It packs harwick.py into a wheel with the standard library alone, so that pip installs the client
from the source tree without a network and without setuptools.
"""

import base64
import hashlib
import zipfile
from pathlib import Path

NAME = "harwick"
VERSION = "0.6.0"  # the C interface's, which tests/capi/python_client_test.py compares
MODULE = Path(__file__).resolve().parent / "harwick.py"
DIST_INFO = f"{NAME}-{VERSION}.dist-info"

METADATA = f"""Metadata-Version: 2.1
Name: {NAME}
Version: {VERSION}
Summary: A ctypes client of HarwickManagerC, the C interface of HarwickManager
Requires-Python: >=3.8
"""

WHEEL = """Wheel-Version: 1.0
Generator: harwick_build
Root-Is-Purelib: true
Tag: py3-none-any
"""


def _record_line(path: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{path},sha256={digest},{len(data)}"


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    files = {
        "harwick.py": MODULE.read_bytes(),
        f"{DIST_INFO}/METADATA": METADATA.encode(),
        f"{DIST_INFO}/WHEEL": WHEEL.encode(),
    }
    record = [_record_line(path, data) for path, data in files.items()]
    record.append(f"{DIST_INFO}/RECORD,,")
    name = f"{NAME}-{VERSION}-py3-none-any.whl"
    with zipfile.ZipFile(Path(wheel_directory) / name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for path, data in files.items():
            wheel.writestr(path, data)
        wheel.writestr(f"{DIST_INFO}/RECORD", "\n".join(record) + "\n")
    return name
