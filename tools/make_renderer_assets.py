#!/usr/bin/python3
"""Makes the 3D renderer's image assets under data/objects3d/ reproducibly.

- textures/brdfLUT.png: the split-sum table of the specular image-based light. Texel (x, y) holds,
  for N.V = (x + 0.5) / size and perceptual roughness (y + 0.5) / size (y counted from the picture's
  bottom row, as GL samples it), the scale (red) and bias (green) that turn F0 into the directional
  albedo of the metallic-roughness BRDF the shader pieces evaluate: GGX distribution with
  alpha = roughness^2, height-correlated Smith visibility and Schlick Fresnel. Integrated by
  importance sampling the GGX half vector over a Hammersley set.
- environments/doge2/specular/specular_<face>.hdr: a procedural sky (gradient and a soft sun) over a
  darker ground, radiance in linear RGB; the engine prefilters its roughness mip chain at start-up
  and draws it as the sky box.
- environments/doge2/diffuse/diffuse_<face>.hdr: the same environment convolved with the cosine lobe
  (irradiance / pi), what a white Lambertian surface facing each direction reflects.

Faces follow the engine's order and names (negx, posx, negy, posy, negz, posz) and GL's cube-map
orientation, with the picture's top row first (Radiance files load unflipped).

Run it with Debian's Python (python3-numpy):  /usr/bin/python3 tools/make_renderer_assets.py
"""

import os
import sys

import numpy as np

from standin.files import write_file
from standin.images import png_bytes

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "objects3d")

LUT_SIZE = 256
LUT_SAMPLES = 1024
SPECULAR_SIZE = 64
DIFFUSE_SIZE = 32
FACE_NAMES = ["negx", "posx", "negy", "posy", "negz", "posz"]

# ---------------------------------------------------------------------------------------------
# BRDF table


def hammersley(count):
    """The points (i / count, radical inverse of i) of a Hammersley set."""
    index = np.arange(count, dtype=np.uint32)
    bits = index.copy()
    bits = ((bits << 16) | (bits >> 16)) & 0xFFFFFFFF
    bits = ((bits & 0x55555555) << 1) | ((bits & 0xAAAAAAAA) >> 1)
    bits = ((bits & 0x33333333) << 2) | ((bits & 0xCCCCCCCC) >> 2)
    bits = ((bits & 0x0F0F0F0F) << 4) | ((bits & 0xF0F0F0F0) >> 4)
    bits = ((bits & 0x00FF00FF) << 8) | ((bits & 0xFF00FF00) >> 8)
    return index / count, bits.astype(np.float64) / 2.0**32


def visibility_smith_ggx_correlated(n_dot_l, n_dot_v, alpha):
    alpha2 = alpha * alpha
    ggx_v = n_dot_l * np.sqrt(n_dot_v * n_dot_v * (1.0 - alpha2) + alpha2)
    ggx_l = n_dot_v * np.sqrt(n_dot_l * n_dot_l * (1.0 - alpha2) + alpha2)
    total = ggx_v + ggx_l
    return np.where(total > 0.0, 0.5 / np.where(total > 0.0, total, 1.0), 0.0)


def integrate_brdf(n_dot_v, roughness, samples):
    """Scale and bias of F0 for arrays of N.V and one roughness (the normal is +Z, V in the XZ plane)."""
    alpha = roughness * roughness
    u, v = hammersley(samples)
    phi = 2.0 * np.pi * u
    cos_theta = np.sqrt((1.0 - v) / (1.0 + (alpha * alpha - 1.0) * v))
    sin_theta = np.sqrt(np.maximum(0.0, 1.0 - cos_theta * cos_theta))
    half = np.stack([np.cos(phi) * sin_theta, np.sin(phi) * sin_theta, cos_theta], axis=-1)  # S x 3

    view = np.stack([np.sqrt(1.0 - n_dot_v * n_dot_v), np.zeros_like(n_dot_v), n_dot_v], axis=-1)  # V x 3
    v_dot_h = view @ half.T  # V x S
    light_z = 2.0 * v_dot_h * half[:, 2][None, :] - n_dot_v[:, None]
    n_dot_l = light_z
    n_dot_h = half[:, 2][None, :]
    lit = (n_dot_l > 0.0) & (v_dot_h > 0.0)
    n_dot_l = np.clip(n_dot_l, 0.0, 1.0)
    v_dot_h = np.clip(v_dot_h, 0.0, 1.0)
    visibility = visibility_smith_ggx_correlated(n_dot_l, n_dot_v[:, None], alpha)
    # f * N.L / pdf with pdf = D * N.H / (4 V.H): the distribution cancels.
    weight = np.where(lit, 4.0 * visibility * n_dot_l * v_dot_h / n_dot_h, 0.0)
    fresnel = (1.0 - v_dot_h) ** 5
    scale = np.mean(weight * (1.0 - fresnel), axis=1)
    bias = np.mean(weight * fresnel, axis=1)
    return scale, bias


def brdf_table(size, samples):
    """size x size x 4 bytes, the first row the picture's top (roughness 1)."""
    n_dot_v = (np.arange(size) + 0.5) / size
    pixels = np.zeros((size, size, 4), dtype=np.uint8)
    pixels[:, :, 3] = 255
    for y in range(size):
        roughness = (y + 0.5) / size
        scale, bias = integrate_brdf(n_dot_v, roughness, samples)
        row = size - 1 - y
        pixels[row, :, 0] = np.round(np.clip(scale, 0.0, 1.0) * 255.0)
        pixels[row, :, 1] = np.round(np.clip(bias, 0.0, 1.0) * 255.0)
    return pixels


# ---------------------------------------------------------------------------------------------
# Environment


def face_directions(face, size):
    """Unit directions of a face's texel centres, size x size x 3, first row the picture's top.

    GL's cube-map rule: for the major axis ma the face coordinates are s = (sc / |ma| + 1) / 2 and
    t = (tc / |ma| + 1) / 2, with row t = 0 uploaded first.
    """
    coords = (np.arange(size) + 0.5) / size * 2.0 - 1.0
    tc, sc = np.meshgrid(coords, coords, indexing="ij")
    one = np.ones_like(sc)
    # (x, y, z) from (sc, tc) per face, in the engine's face order -X, +X, -Y, +Y, -Z, +Z.
    direction = {
        0: (-one, -tc, sc),
        1: (one, -tc, -sc),
        2: (sc, -one, -tc),
        3: (sc, one, tc),
        4: (-sc, -tc, -one),
        5: (sc, -tc, one),
    }[face]
    vectors = np.stack(direction, axis=-1)
    return vectors / np.linalg.norm(vectors, axis=-1, keepdims=True)


SUN_DIRECTION = np.array([0.45, 0.55, -0.70]) / np.linalg.norm([0.45, 0.55, -0.70])


def sky_radiance(directions):
    """Linear RGB radiance of the procedural environment, kept within 0 .. 1 (the engine reads
    Radiance files at 8 bits per channel)."""
    y = directions[..., 1:2]
    zenith = np.array([0.10, 0.22, 0.55])
    horizon = np.array([0.62, 0.72, 0.85])
    ground_near = np.array([0.24, 0.21, 0.17])
    ground_far = np.array([0.10, 0.09, 0.08])

    up = np.clip(y, 0.0, 1.0)
    sky = horizon + (zenith - horizon) * (1.0 - (1.0 - up) ** 3)
    sun_cos = np.clip(directions @ SUN_DIRECTION, 0.0, 1.0)[..., None]
    sun = np.array([1.0, 0.93, 0.80]) * (0.35 * sun_cos**32 + 0.9 * np.clip((sun_cos - 0.9990) / 0.0006, 0.0, 1.0))
    sky = sky + sun

    down = np.clip(-y, 0.0, 1.0)
    ground = ground_near + (ground_far - ground_near) * np.sqrt(down)
    # A narrow band blends ground into sky so that the horizon has no hard step.
    blend = np.clip((y + 0.02) / 0.04, 0.0, 1.0)
    return np.clip(ground + (sky - ground) * blend, 0.0, 1.0)


def texel_solid_angles(size):
    """Solid angle of each texel of a cube face (the same on every face)."""
    edges = np.arange(size + 1) / size * 2.0 - 1.0

    def corner(x, y):
        return np.arctan2(x * y, np.sqrt(x * x + y * y + 1.0))

    x0, y0 = np.meshgrid(edges[:-1], edges[:-1], indexing="ij")
    x1, y1 = np.meshgrid(edges[1:], edges[1:], indexing="ij")
    return corner(x0, y0) - corner(x0, y1) - corner(x1, y0) + corner(x1, y1)


def irradiance_faces(source_size, size):
    """The cosine-convolved environment (irradiance / pi) of every face."""
    weights = texel_solid_angles(source_size).reshape(-1)
    directions = []
    radiance = []
    for face in range(6):
        d = face_directions(face, source_size).reshape(-1, 3)
        directions.append(d)
        radiance.append(sky_radiance(d) * weights[:, None])
    directions = np.concatenate(directions)
    radiance = np.concatenate(radiance)
    faces = []
    for face in range(6):
        normals = face_directions(face, size).reshape(-1, 3)
        cosines = np.clip(normals @ directions.T, 0.0, None)
        faces.append((cosines @ radiance / np.pi).reshape(size, size, 3))
    return faces


def rgbe_bytes(rgb):
    """Shared-exponent bytes of an H x W x 3 float array."""
    largest = np.max(rgb, axis=-1)
    mantissa, exponent = np.frexp(largest)
    scale = np.where(largest > 1e-32, mantissa * 256.0 / np.where(largest > 1e-32, largest, 1.0), 0.0)
    out = np.zeros(rgb.shape[:-1] + (4,), dtype=np.uint8)
    out[..., :3] = np.clip(rgb * scale[..., None], 0, 255).astype(np.uint8)
    out[..., 3] = np.where(largest > 1e-32, exponent + 128, 0).astype(np.uint8)
    return out


def hdr_bytes(rgb):
    """A Radiance file, every scanline in the run-length format with literal runs only."""
    height, width, _ = rgb.shape
    pixels = rgbe_bytes(rgb)
    lines = [f"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y {height} +X {width}\n".encode("ascii")]
    for row in range(height):
        lines.append(bytes([2, 2, width >> 8, width & 0xFF]))
        for component in range(4):
            values = pixels[row, :, component].tobytes()
            for start in range(0, width, 128):
                run = values[start:start + 128]
                lines.append(bytes([len(run)]) + run)
    return b"".join(lines)


def write_cube(folder, prefix, faces):
    for name, face in zip(FACE_NAMES, faces):
        write_file(os.path.join(folder, f"{prefix}{name}.hdr"), hdr_bytes(face))


# ---------------------------------------------------------------------------------------------


def main():
    write_file(os.path.join(ROOT, "textures", "brdfLUT.png"), png_bytes(brdf_table(LUT_SIZE, LUT_SAMPLES)))

    environment = os.path.join(ROOT, "environments", "doge2")
    specular = [sky_radiance(face_directions(face, SPECULAR_SIZE)) for face in range(6)]
    write_cube(os.path.join(environment, "specular"), "specular_", specular)
    write_cube(os.path.join(environment, "diffuse"), "diffuse_", irradiance_faces(32, DIFFUSE_SIZE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
