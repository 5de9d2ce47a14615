-- Filling and reading identity dictionaries.
local keys, total = {}, 0
for i = 0, 1999 do keys[i + 1] = "key" .. i end
for _ = 1, 1000 do
    local byName, byNumber = {}, {}
    for i, key in ipairs(keys) do byName[key] = i - 1; byNumber[(i - 1) * 7919] = key end
    for i = 0, 1999 do total = total + byName[byNumber[i * 7919]] end
end
print(total)
