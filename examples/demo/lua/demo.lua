-- The demo's Lua side, included from main.iet. It counts the frames the
-- game has run into t.frames, and it filters one tag: the var that sets
-- t.note comes back in brackets. Neither changes what is drawn.
demo = {frames = 0}

function demo.start(e)
  e:setEventHandler{onEnterFrame = "demo.onEnterFrame"}
  e:setTagFilter(demo.filter)
end

function demo.onEnterFrame(e)
  demo.frames = demo.frames + 1
  e:tag{"var", name = "t.frames", data = demo.frames}
end

demo.filter = {
  -- Drops the script's block and runs a rewritten one; blocks Lua builds
  -- never come back through the filter.
  var = function(e, p)
    if p.name ~= "t.note" then return false end
    e:tag{"var", name = p.name, data = "[" .. p.data .. "]"}
    return true
  end,
}
