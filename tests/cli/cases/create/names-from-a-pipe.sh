# Names read from a pipe: no prompt on either stream, only the per-file lines.
mkdir d
printf abc > d/f.tar
printf de > d/g.tar
find d -type f | sort | korvo -0 a.kv | head -n -1
od -c a.kv
