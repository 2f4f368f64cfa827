"""The archive the template scripts write: deflated entries with a fixed time stamp, so
that running a script again gives the same bytes."""

import zipfile


def write_zip(path, parts):
    """parts: (entry name, text) pairs, written in that order as UTF-8."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("utf-8"))
