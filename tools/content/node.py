"""Small builders for template JSON: objects, components, transforms.

Every template the game loads is a tree of objects; these helpers keep the
content code short and readable. Numbers are rounded so the generated text
is stable and small."""


def r(v, nd=3):
    """Rounds numbers (and lists of numbers) for stable JSON."""
    if isinstance(v, (list, tuple)):
        return [r(x, nd) for x in v]
    if isinstance(v, float):
        v = round(v, nd)
        if v == int(v):
            return int(v)
        return v
    return v


def _place(node, position, rotation, scale, active):
    """Adds the placement fields that differ from the defaults."""
    if active is not None:
        node["active"] = active
    if position is not None and list(position) != [0, 0, 0]:
        node["position"] = r(list(position))
    if rotation is not None and list(rotation) != [0, 0, 0]:
        node["rotation"] = r(list(rotation))
    if scale is not None:
        if isinstance(scale, (int, float)):
            if scale != 1:
                node["scale"] = r(float(scale))
        elif list(scale) != [1, 1, 1]:
            node["scale"] = r(list(scale))


def obj(name=None, position=None, rotation=None, scale=None, components=None, children=None,
        tag=None, layer=None, active=None):
    node = {}
    if name is not None:
        node["name"] = name
    if active is not None:
        node["active"] = active
    if tag is not None:
        node["tag"] = tag
    if layer is not None:
        node["layer"] = layer
    _place(node, position, rotation, scale, None)
    if components:
        node["components"] = components
    if children:
        node["children"] = children
    return node


def ref(template, name=None, position=None, rotation=None, scale=None, active=None):
    """A child that is another template."""
    node = {"template": template}
    if name is not None:
        node["name"] = name
    _place(node, position, rotation, scale, active)
    return node


def comp(type_name, **fields):
    c = {"type": type_name}
    for k, v in fields.items():
        if v is None:
            continue
        c[k] = r(v) if isinstance(v, (float, list, tuple)) else v
    return c


def mesh(mesh_name="box", color="#ffffff", shader=None, texture=None, cast=True, receive=True, queue=None):
    return comp("MeshRenderer", mesh=mesh_name, color=color, shader=shader, texture=texture,
                castShadows=None if cast else False, receiveShadows=None if receive else False,
                renderQueue=queue)


def box_collider(size=None, center=None, trigger=None):
    return comp("BoxCollider", size=list(size) if size else None, center=list(center) if center else None,
                isTrigger=trigger)


def hexcolor(rgb):
    return "#%02x%02x%02x" % tuple(int(round(max(0, min(1, c)) * 255)) for c in rgb)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def from_hex(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
