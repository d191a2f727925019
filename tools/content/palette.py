"""Colours of the game: bright, clean and readable against the ground."""

# Block colours by name; segments pick a theme of three.
BLOCK_COLORS = {
    "coral": "#ff6b6b",
    "tangerine": "#ff922b",
    "sun": "#fcc419",
    "lime": "#94d82d",
    "mint": "#38d9a9",
    "sky": "#4dabf7",
    "ocean": "#3b5bdb",
    "grape": "#9775fa",
    "pink": "#f06595",
    "snow": "#f8f9fa",
    "teal": "#1098ad",
    "peach": "#ffa8a8",
}

# Each pool of track segments has its own colours: warm for the simple
# opening, fresh greens and blues in the middle, deep jewels for the big ones.
POOL_COLORS = {
    "simple": ("coral", "tangerine", "sun", "peach", "pink"),
    "middle": ("mint", "sky", "teal", "lime", "ocean"),
    "big": ("grape", "pink", "ocean", "coral", "teal"),
}

THEMES = [
    ("coral", "tangerine", "sun"),
    ("sky", "teal", "mint"),
    ("grape", "pink", "peach"),
    ("lime", "mint", "sun"),
    ("ocean", "sky", "snow"),
    ("tangerine", "pink", "grape"),
    ("teal", "lime", "sky"),
    ("sun", "coral", "pink"),
]

# Ground and side colours per level class (level mod 6).
TERRAIN_COLORS = ["#cfe8ff", "#ffe3c4", "#d3f9d8", "#f3d9fa", "#fff3bf", "#c5f6fa"]
SIDE_COLORS = ["#74c0fc", "#ffa94d", "#69db7c", "#da77f2", "#fcc419", "#3bc9db"]

DIGIT_COLOR = "#495057"
BOARD_COLOR = "#343a40"
