"""Noise images for the effects: the fire's spark noise, the particles' sprite and the emitter's smoke.

    from standin.noise import spark_image, particle_sprite
    images.write_png(path, particle_sprite(256))
"""

import numpy as np


def tileable_noise(size, octaves, seed):
    """Fractal value noise in [0, 1] that wraps at the edges, so it tiles without seams."""
    rng = np.random.default_rng(seed)
    total = np.zeros((size, size), dtype=np.float64)
    weight = 1.0
    weights = 0.0
    for octave in range(octaves):
        cells = 4 * 2 ** octave
        grid = rng.random((cells, cells))
        position = np.arange(size) * cells / size
        low = np.floor(position).astype(int)
        t = position - low
        t = t * t * (3.0 - 2.0 * t)
        high = (low + 1) % cells
        rows = grid[low][:, low] * (1 - t)[None, :] + grid[low][:, high] * t[None, :]
        rows_next = grid[high][:, low] * (1 - t)[None, :] + grid[high][:, high] * t[None, :]
        total += weight * (rows * (1 - t)[:, None] + rows_next * t[:, None])
        weights += weight
        weight *= 0.5
    return total / weights


def spark_image(size):
    """The fire's spark image: three independent tileable noises in R, G and B, stretched to 0..1."""
    channels = []
    for seed in (11, 12, 13):
        noise = tileable_noise(size, 5, seed)
        channels.append((noise - noise.min()) / (noise.max() - noise.min()))
    rgb = np.stack(channels, axis=2)
    alpha = np.ones((size, size, 1))
    return (np.concatenate([rgb, alpha], axis=2) * 255).astype(np.uint8)


def particle_sprite(size):
    """The particles' default sprite: a white dot with a soft glow, transparent at its edge."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    radius = np.sqrt((x - (size - 1) / 2) ** 2 + (y - (size - 1) / 2) ** 2) / (size / 2)
    light = (np.exp(-radius * radius * 9.0) + 0.6 * np.exp(-radius * radius * 60.0)).clip(0, 1)
    light *= (1.0 - radius).clip(0, 1) ** 0.5
    rgb = np.ones((size, size, 3)) * light[..., None].clip(0, 1)
    return (np.concatenate([rgb, light[..., None]], axis=2) * 255).astype(np.uint8)




def smoke_sprite(size):
    """The particle emitter's default sprite: a soft grey puff of noise, transparent at its edge."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    radius = np.sqrt((x - (size - 1) / 2) ** 2 + (y - (size - 1) / 2) ** 2) / (size / 2)
    noise = tileable_noise(size, 4, 21)
    noise = (noise - noise.min()) / (noise.max() - noise.min())
    alpha = (np.exp(-radius * radius * 4.0) * (0.55 + 0.45 * noise) * (1.0 - radius).clip(0, 1)).clip(0, 1)
    grey = 0.75 + 0.25 * noise
    rgb = np.repeat(grey[..., None], 3, axis=2)
    return (np.concatenate([rgb, alpha[..., None]], axis=2) * 255).astype(np.uint8)
