-- Removing every other key of a large table, whose keys are spread so that they are hashed.
local n, work = SIZE, WORK
local table_, size = {}, n
for i = 0, n - 1 do table_[i * 7] = i end
if work == 1 then for i = 0, n // 2 - 1 do table_[i * 14] = nil; size = size - 1 end end
print(size)
print(table_[(n - 1) * 7])
