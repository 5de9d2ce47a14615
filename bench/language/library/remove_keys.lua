-- Removing every other key of a large table.
local n, work = SIZE, WORK
local table_, size = {}, n
for i = 0, n - 1 do table_[i] = i end
if work == 1 then for i = 0, n // 2 - 1 do table_[i * 2] = nil; size = size - 1 end end
print(size)
print(table_[n - 1])
