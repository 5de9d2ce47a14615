-- Allocating and walking trees.
local function ofDepth(depth)
    if depth == 0 then return {} end
    return {ofDepth(depth - 1), ofDepth(depth - 1)}
end
local function count(tree)
    if tree[1] == nil then return 1 end
    return 1 + count(tree[1]) + count(tree[2])
end

local kept, total = ofDepth(15), 0
for _ = 1, 100 do total = total + count(ofDepth(13)) end
print(total + count(kept))
