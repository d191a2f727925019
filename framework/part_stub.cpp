// Placeholder translation unit for a library part that has no sources of its own yet.
