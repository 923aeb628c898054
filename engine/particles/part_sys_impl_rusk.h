// The emitter particle implementation: emitters described by XML attributes, bursts of particles
// moved, scaled, turned, faded and tinted by per-second rates.
#pragma once

#include "engine/particles/part_sys_impl.h"

#include <memory>
#include <string>
#include <vector>

class zK_Texture;

class zK_PartSysImpl_Rusk : public zK_PartSysImpl
{
public:
    struct Particle
    {
        float x = 0, y = 0;
        float scaleX = 0, scaleY = 0;
        float drawAngle = 0;
        float vx = 0, vy = 0;
        float fall = 0;
        float scaleSpeedX = 0, scaleSpeedY = 0;
        float direction = 0, directionSpeed = 0;
        float spinSpeed = 0, spin = 0;
        float age = 0, lifetime = 0;
        float alpha = 0, alphaSpeed = 0, alphaStart = 0;
        float red = 0, redSpeed = 0, green = 0, greenSpeed = 0, blue = 0, blueSpeed = 0;
    };

    // Parameters in seconds and radians (converted once at load), and the run-time state.
    struct Emitter
    {
        std::vector<Particle> particles;
        std::shared_ptr<zK_Texture> texture;
        float timer = 0;
        int remaining = -1; // emissions left; -1 unlimited
        bool free = false;
        // A count or delay that is not finite: the emitter never emits.
        bool refused = false;

        float lifetime = 0, lifetimeDelta = 0;
        float delay = 0, delayDelta = 0, delayInit = 0;
        float bornCount = 0, bornCountDelta = 0;
        int gflag = 0, course = 0;
        float posX = 0, posY = 0, posXDelta = 0, posYDelta = 0;
        float speedX = 0, speedY = 0, speedXDelta = 0, speedYDelta = 0;
        float speedXf = 0, speedYf = 0;
        float grav = 0, gravf = 0;
        float grotate = 0, grotateDelta = 0, grotateSpeed = 0, grotateSpeedDelta = 0, grotatef = 0;
        int scaleMode = 0;
        float scaleX = 0, scaleY = 0, scaleXDelta = 0, scaleYDelta = 0;
        float scaleXSpeed = 0, scaleYSpeed = 0, scaleXSpeedDelta = 0, scaleYSpeedDelta = 0;
        float scaleXf = 0, scaleYf = 0;
        float rotate = 0, rotateDelta = 0, rotateSpeed = 0, rotateSpeedDelta = 0, rotatef = 0;
        float alpha = 0, alphaDelta = 0, alphaSpeed = 0, alphaSpeedDelta = 0, alphaPeak = 0;
        int alphaMode = 0;
        float colorR = 0, colorG = 0, colorB = 0;
        float colorRDelta = 0, colorGDelta = 0, colorBDelta = 0;
        float colorRSpeed = 0, colorGSpeed = 0, colorBSpeed = 0;
        float colorRSpeedDelta = 0, colorGSpeedDelta = 0, colorBSpeedDelta = 0;
        int blend = 0;
        std::string res;
        int preproc = 0;
        int autooff = -1;
    };

    ~zK_PartSysImpl_Rusk() override;

    void Load(const std::string& res) override;
    void LoadResources() override;
    void UnloadResources() override;
    void Update(float dt) override;
    void Render(zK_Render& renderer, const zK_DrawParams& params) override;
    void Start() override;
    void Stop(bool clear) override;

    std::vector<Emitter> emitters;

private:
    void Spawn(Emitter& emitter);
    // Steps every particle of the emitter; the dead ones are removed keeping the others' order.
    void StepParticles(Emitter& emitter, float dt);

    std::unique_ptr<zK_VertexList> vertices_;
};
