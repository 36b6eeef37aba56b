"""Triangle meshes for stand-in models, built with numpy.

    from standin import shapes
    body = shapes.box((1.2, 0.5, 0.9), centre=(0, 0.25, 0))
    stick = shapes.cylinder(0.03, 2.0, segments=12, centre=(0, 1, 0))
    bowl = shapes.lathe([(0.0, 0.0), (0.8, 0.1), (1.0, 0.6)])       # (radius, height) profile
    duck = shapes.merge(shapes.sphere(0.5), shapes.sphere(0.3).moved((0.4, 0.5, 0)))
    leaning = stick.rotated((0, 0, 1), 0.3).moved((0.5, 0, 0))

Every mesh has positions, unit normals, texture coordinates and counter-clockwise (outward
facing) triangles, so it lights correctly without double-sided materials. Flat-shaded shapes
(box) repeat their corner vertices per face; smooth ones share them.
"""

import math

import numpy as np


class Mesh:
    def __init__(self, positions, normals, uvs, indices):
        self.positions = np.asarray(positions, dtype=np.float32).reshape(-1, 3)
        normals = np.asarray(normals, dtype=np.float64).reshape(-1, 3)
        lengths = np.linalg.norm(normals, axis=1, keepdims=True)
        lengths[lengths == 0] = 1
        self.normals = (normals / lengths).astype(np.float32)
        self.uvs = np.asarray(uvs, dtype=np.float32).reshape(-1, 2)
        self.indices = np.asarray(indices, dtype=np.uint32).reshape(-1, 3)

    def moved(self, offset):
        return Mesh(self.positions + np.asarray(offset, dtype=np.float32), self.normals, self.uvs, self.indices)

    def scaled(self, factors):
        factors = np.broadcast_to(np.asarray(factors, dtype=np.float64), (3,))
        # Normals take the inverse transpose: divide by the scale, then renormalise.
        return Mesh(self.positions * factors, self.normals / factors, self.uvs, self.indices)

    def rotated(self, axis, angle):
        matrix = rotation_matrix(axis, angle)
        return Mesh(self.positions @ matrix.T, self.normals @ matrix.T, self.uvs, self.indices)


def rotation_matrix(axis, angle):
    x, y, z = np.asarray(axis, dtype=np.float64) / np.linalg.norm(axis)
    c, s = math.cos(angle), math.sin(angle)
    return np.array([[c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s],
                     [y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s],
                     [z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)]])


def quaternion(axis, angle):
    """(x, y, z, w) of a turn about an axis, for node rotations and animations."""
    axis = np.asarray(axis, dtype=np.float64) / np.linalg.norm(axis)
    s = math.sin(angle / 2)
    return (float(axis[0] * s), float(axis[1] * s), float(axis[2] * s), float(math.cos(angle / 2)))


def merge(*meshes):
    positions, normals, uvs, indices = [], [], [], []
    base = 0
    for mesh in meshes:
        positions.append(mesh.positions)
        normals.append(mesh.normals)
        uvs.append(mesh.uvs)
        indices.append(mesh.indices + base)
        base += len(mesh.positions)
    return Mesh(np.concatenate(positions), np.concatenate(normals), np.concatenate(uvs), np.concatenate(indices))


def box(size, centre=(0, 0, 0)):
    """A flat-shaded box: 24 vertices, 12 triangles."""
    half = np.asarray(size, dtype=np.float64) / 2
    positions, normals, uvs, indices = [], [], [], []
    for axis in range(3):
        for sign in (1.0, -1.0):
            normal = np.zeros(3)
            normal[axis] = sign
            u_axis = (axis + 1) % 3
            v_axis = (axis + 2) % 3
            u = np.zeros(3)
            v = np.zeros(3)
            u[u_axis] = half[u_axis]
            v[v_axis] = half[v_axis]
            centre_of_face = normal * half
            base = len(positions)
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                positions.append(centre_of_face + du * u + dv * v)
                normals.append(normal)
                uvs.append(((du + 1) / 2, (dv + 1) / 2))
            # Counter-clockwise seen from outside: u x v points along +axis for sign +.
            if sign > 0:
                indices += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
            else:
                indices += [(base, base + 2, base + 1), (base, base + 3, base + 2)]
    return Mesh(np.asarray(positions) + np.asarray(centre), normals, uvs, indices)


def lathe(profile, segments=24, centre=(0, 0, 0)):
    """A surface of revolution about +y through the (radius, height) points of the profile, in
    order from bottom to top; smooth normals across the rings."""
    profile = np.asarray(profile, dtype=np.float64)
    rings = len(profile)
    positions, normals, uvs = [], [], []
    for ring, (radius, height) in enumerate(profile):
        previous = profile[max(ring - 1, 0)]
        following = profile[min(ring + 1, rings - 1)]
        d_radius, d_height = following[0] - previous[0], following[1] - previous[1]
        for step in range(segments + 1):
            angle = 2 * math.pi * step / segments
            c, s = math.cos(angle), math.sin(angle)
            positions.append((radius * c, height, -radius * s))
            # The profile's outward normal (d_height, -d_radius) turned about y.
            normals.append((d_height * c, -d_radius, -d_height * s))
            uvs.append((step / segments, ring / max(rings - 1, 1)))
    indices = []
    for ring in range(rings - 1):
        for step in range(segments):
            a = ring * (segments + 1) + step
            b = a + segments + 1
            # A ring of radius 0 (a pole) makes one of the two triangles degenerate: left out.
            if profile[ring][0] > 1e-9:
                indices.append((a, a + 1, b + 1))
            if profile[ring + 1][0] > 1e-9:
                indices.append((a, b + 1, b))
    return Mesh(np.asarray(positions) + np.asarray(centre), normals, uvs, indices)


def sphere(radius, rings=12, segments=24, centre=(0, 0, 0)):
    profile = [(radius * math.sin(math.pi * i / rings), -radius * math.cos(math.pi * i / rings))
               for i in range(rings + 1)]
    mesh = lathe(profile, segments)
    # The poles' normals point straight out.
    mesh.normals = (mesh.positions / np.maximum(np.linalg.norm(mesh.positions, axis=1, keepdims=True), 1e-9)).astype(
        np.float32)
    return mesh.moved(centre)


def disc(radius, segments=24, height=0.0, up=True):
    positions = [(0.0, height, 0.0)]
    uvs = [(0.5, 0.5)]
    for step in range(segments + 1):
        angle = 2 * math.pi * step / segments
        positions.append((radius * math.cos(angle), height, -radius * math.sin(angle)))
        uvs.append((0.5 + 0.5 * math.cos(angle), 0.5 + 0.5 * math.sin(angle)))
    normal = (0.0, 1.0 if up else -1.0, 0.0)
    indices = [(0, i, i + 1) if up else (0, i + 1, i) for i in range(1, segments + 1)]
    return Mesh(positions, [normal] * len(positions), uvs, indices)


def cylinder(radius, height, segments=16, centre=(0, 0, 0), top_radius=None):
    """A closed cylinder (or cone frustum with top_radius) along +y, centred on `centre`."""
    top = radius if top_radius is None else top_radius
    side = lathe([(radius, -height / 2), (top, height / 2)], segments)
    # Sides of a frustum: the normal leans by the slope.
    slope = (radius - top) / height
    side.normals = np.column_stack([side.positions[:, 0], np.full(len(side.positions), slope * max(radius, top)),
                                    side.positions[:, 2]]).astype(np.float32)
    side = Mesh(side.positions, side.normals, side.uvs, side.indices)
    caps = merge(disc(top, segments, height / 2, up=True), disc(radius, segments, -height / 2, up=False))
    return merge(side, caps).moved(centre)
