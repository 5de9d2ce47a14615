# Comparing two lists of equal small dictionaries, thirty times over, so that the comparison outweighs
# what building them varies by.
n, work = SIZE, WORK
def make(): return [{"name": "item", "index": i, "weight": i * 0.5} for i in range(n)]
left, right, same = make(), make(), 0
if work == 1:
    for _ in range(30): same += 1 if left == right else 0
print(same)
