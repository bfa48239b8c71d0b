#!/usr/bin/python3
"""Mean and 95th percentile of the CIE76 colour difference between a photo and its reduction.

    delta_e.py PHOTO RESULT   ->   "MEAN P95"

Both are read as 8-bit sRGB (a palette picture through its palette) and must be the same size.
"""
import sys

import numpy as np
from skimage import color, io


def rgb(path):
    image = io.imread(path)
    if image.ndim == 2:
        image = np.stack([image] * 3, axis=-1)
    return image[..., :3]


photo, result = rgb(sys.argv[1]), rgb(sys.argv[2])
if photo.shape != result.shape:
    sys.exit(f"sizes differ: {photo.shape} and {result.shape}")
d = color.deltaE_cie76(color.rgb2lab(photo), color.rgb2lab(result))
print(f"{d.mean():.3f} {np.percentile(d, 95):.3f}")
