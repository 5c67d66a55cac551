# The Qt window: filled in with the window sources.
