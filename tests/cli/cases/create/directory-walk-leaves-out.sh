# A directory stands for the regular files below it; symbolic links and
# empty directories are left out, and said so once.
mkdir -p d/sub d/empty d/deeper/empty
echo one > d/a.tar
echo two > d/sub/b.tar
ln -s a.tar d/link.tar
ln -s sub d/linkdir
korvo -1 a.kv d | head -n -1
korvo --list a.kv
mkdir plain && echo x > plain/x.tar
korvo -1 b.kv plain | head -n -1
