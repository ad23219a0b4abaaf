# Names read from a pipe: no prompt on either stream, only the per-file lines.
mkdir d
printf abc > d/f.tar
printf de > d/g.tar
chmod 644 d/*.tar && touch -d @1000000000 d/*.tar
find d -type f | sort | korvo -0 a.kv | head -n -1
od -c a.kv
