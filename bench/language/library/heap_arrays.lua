-- Making arrays of 25,000 slots that die at once, beside a million live strings.
local n, work = SIZE, WORK
local heap, blank, last = {}, {}, {}
for i = 1, 1000000 do heap[i] = tostring(i - 1) end
for i = 1, 25000 do blank[i] = false end
if work == 1 then for _ = 1, n do last = table.move(blank, 1, 25000, 1, {}) end end
print(#last)
print(#heap)
