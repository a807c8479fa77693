#pragma once
// The image surface made neutral (no refraction, no reflection) while the
// object lives, so that it only receives the rays; its index behind and
// mirror flag come back whatever the outcome.

#include "model/system.h"

class NeutralLastSurface {
public:
    explicit NeutralLastSurface(TOpticalSystem& system)
        : g_(system.Surfaces.data[system.SurfaceCount() - 1]->General), indexBehind_(g_.IndexBehind),
          reflect_(g_.Reflect)
    {
        g_.IndexBehind = g_.IndexInFront;
        g_.Reflect = 0;
    }
    ~NeutralLastSurface()
    {
        g_.IndexBehind = indexBehind_;
        g_.Reflect = reflect_;
    }
    NeutralLastSurface(const NeutralLastSurface&) = delete;
    NeutralLastSurface& operator=(const NeutralLastSurface&) = delete;

private:
    TGeneralParameters& g_;
    double indexBehind_;
    int reflect_;
};
