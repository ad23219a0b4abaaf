printf 'hello hello hello' > f.tar
korvo -1 a.kv f.tar
