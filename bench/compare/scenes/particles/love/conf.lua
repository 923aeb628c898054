function love.conf(t)
    t.window.title = "compare particles"
    t.window.width, t.window.height = 1024, 768
    t.window.vsync = 0
    t.modules.joystick, t.modules.physics, t.modules.video = false, false, false
end
