# Reading back a pickle of many small dictionaries, written by a run of its own.
import pickle
n, work = SIZE, WORK
path, back = "/tmp/read_archive.pickle", []
if work == 2:
    with open(path, "wb") as f: pickle.dump([{"name": "item" + str(i), "index": i, "tags": {i % 7, i % 11}} for i in range(n)], f)
if work == 1:
    with open(path, "rb") as f: back = pickle.load(f)
print(len(back))
print(back[-1]["index"] if back else n - 1)
