-- Float arithmetic over arrays in loops.
local size, sum, input, output = 1000, 0.0, {}, {}
for i = 1, size do input[i] = (i - 1) % 17 * 0.25; output[i] = 0.0 end
for _ = 1, 16000 do
    local level = 0.0
    for i = 1, size do
        level = level * 0.875 + input[i] * 0.125
        output[i] = level
    end
    for j = 1, size do sum = sum + output[j] * input[j] end
end
print(math.floor(sum))
