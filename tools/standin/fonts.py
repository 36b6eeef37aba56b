"""Free fonts from Debian's font packages, copied under the names the scenes load.

    from standin import fonts
    fonts.copy_font("data/common/fonts/arial.ttf", fonts.SANS)

Each copy gets its licence beside it ("<name>.LICENSE.txt"). The fonts come from fonts-dejavu-core
(installed by scripts/install-deps.sh).
"""

import os

from standin.files import write_file

FOLDER = "/usr/share/fonts/truetype/dejavu/"
SANS = FOLDER + "DejaVuSans.ttf"
SANS_BOLD = FOLDER + "DejaVuSans-Bold.ttf"
SANS_LIGHT = FOLDER + "DejaVuSans-ExtraLight.ttf"
MONO = FOLDER + "DejaVuSansMono.ttf"
MONO_BOLD = FOLDER + "DejaVuSansMono-Bold.ttf"
SERIF = FOLDER + "DejaVuSerif.ttf"
LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"


def copy_font(path, source):
    with open(source, "rb") as handle:
        write_file(path, handle.read())
    with open(LICENCE, "rb") as handle:
        write_file(os.path.splitext(path)[0] + ".LICENSE.txt", handle.read())
