# The text of a list of integers.
n, work = SIZE, WORK
numbers, text = list(range(n)), ""
if work == 1: text = str(numbers)
print(len(text))
