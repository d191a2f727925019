"""H.264 video in MP4, as a promotion server serves it, made by the ffmpeg
command (Debian's ffmpeg, with libx264).

Every setting that could change the bytes is pinned: x264's own settings,
one thread, bit-exact muxing, no metadata and no SEI units (they carry the
encoder's version); the same ffmpeg and x264 then make the same file. Another
version of them may encode differently: decoded(), for comparing by content."""

import os
import shutil
import subprocess
import tempfile

X264 = ["-c:v", "libx264", "-preset", "slow", "-crf", "20", "-profile:v", "high", "-pix_fmt", "yuv420p",
        "-g", "36", "-keyint_min", "36", "-sc_threshold", "0", "-threads", "1",
        "-x264-params", "threads=1:lookahead-threads=1:sliced-threads=0"]
EXACT = ["-bsf:v", "filter_units=remove_types=6", "-map_metadata", "-1", "-fflags", "+bitexact",
         "-flags:v", "+bitexact", "-movflags", "+faststart"]


def _ffmpeg():
    exe = shutil.which("ffmpeg")
    if not exe:
        raise SystemExit("the ffmpeg command is missing: run scripts/install-deps (Debian package ffmpeg)")
    return exe


def video(width, height, fps, frames):
    """frames: RGB pictures (Pillow images) of width x height, `fps` a second."""
    raw = b"".join(f.convert("RGB").tobytes() for f in frames)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "video.mp4")
        subprocess.run([_ffmpeg(), "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                        "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (width, height), "-framerate",
                        str(fps), "-i", "-"] + X264 + EXACT + [out], input=raw, check=True)
        with open(out, "rb") as f:
            return f.read()


def decoded(data):
    """(width, height, RGB bytes of every frame) of an MP4 file's bytes."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "in.mp4")
        with open(path, "wb") as f:
            f.write(data)
        probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=width,height", "-of", "csv=p=0", path], capture_output=True, text=True)
        if probe.returncode != 0 or "," not in probe.stdout:
            return None
        width, height = (int(v) for v in probe.stdout.strip().split(",")[:2])
        frames = subprocess.run([_ffmpeg(), "-nostdin", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt",
                                 "rgb24", "-"], capture_output=True)
        return (width, height, frames.stdout) if frames.returncode == 0 else None
