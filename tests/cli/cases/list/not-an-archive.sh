echo text > plain.txt
korvo --list plain.txt || echo "exit $?"
korvo --list missing.kv || echo "exit $?"
printf 'korvo -4\r\n3\tf.tar\r\n' > open.kv
korvo --list open.kv || echo "exit $?"
