// The diffraction PSF of ideal circular pupils against closed forms and a
// direct discrete Fourier transform.

#include <cmath>
#include <cstring>
#include <functional>
#include <complex>
#include <numbers>
#include <vector>

#include "fixture.h"

namespace {

using psftest::At;

struct PipelineCase {
    int nd;
    double k;
    int nodes;
    double peak;  // PsfRe(h, h) Discrete^2
};

class Pipeline : public ::testing::TestWithParam<std::tuple<PipelineCase, int>> {};

TEST_P(Pipeline, PeakAndIntegralOfTheCircularPupil)
{
    const auto [c, ideal] = GetParam();
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    psftest::SetSampling(system, c.nd, c.k);
    system.Info.IdealPupil = ideal;
    psf::SizePsfMatrices(system);
    const PsfMethodResult pupil = ComputeDiffractionPSF(system, 0, 0, 1);
    EXPECT_EQ(pupil.count, c.nodes);
    const double T = pupil.sum / pupil.count;
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    const double d2 = system.Info.Discrete * system.Info.Discrete;
    const int h = c.nd / 2;
    EXPECT_NEAR(At(system, h, h) * d2, T * c.nodes / (c.nd * c.nd), 1e-4);
    EXPECT_NEAR(At(system, h, h) * d2, c.peak * T, 1e-4);
    // The reflection drops the Nyquist row and column and repeats row and
    // column 1; at these coarse samplings they carry up to 1e-3 of the light.
    double sum = 0;
    for (int k = 0; k < c.nd * c.nd; ++k)
        sum += system.PsfRe.data[k];
    EXPECT_NEAR(sum * d2, T, 1.5e-3);
}

INSTANTIATE_TEST_SUITE_P(Psf, Pipeline,
                         ::testing::Combine(::testing::Values(PipelineCase{64, 1, 3207, 0.782959},
                                                              PipelineCase{64, 2, 797, 0.194580},
                                                              PipelineCase{128, 4, 797, 0.0486450}),
                                            ::testing::Values(0, 1)));

}  // namespace

namespace {

// A system without optics holding an Nd x Nd pupil function.
void SetPupil(TOpticalSystem& system, int nd, const std::function<std::complex<double>(int, int)>& pupil)
{
    system.Info.Nd = nd;
    psf::SizePsfMatrices(system);
    for (int c = 0; c < nd; ++c)
        for (int r = 0; r < nd; ++r) {
            const std::complex<double> p = pupil(r, c);
            system.PsfRe.data[r + c * nd] = static_cast<float>(p.real());
            system.PsfIm.data[r + c * nd] = static_cast<float>(p.imag());
        }
}

// The brightest pixel as (row, column).
std::pair<int, int> Peak(const TOpticalSystem& system)
{
    const int nd = system.Info.Nd;
    int best = 0;
    for (int k = 1; k < nd * nd; ++k)
        if (system.PsfRe.data[k] > system.PsfRe.data[best])
            best = k;
    return {best % nd, best / nd};
}

TEST(Transform, AgreesWithADirectTransform)
{
    const int nd = 32, h = nd / 2;
    const auto pupil = [](int r, int c) {
        const double y = c - 14.5, z = r - 17.0;
        if (y * y + z * z > 81)
            return std::complex<double>();
        const double w = 0.3 * y * y * y / 729 + 0.2 * z / 9 + 0.1 * y * z / 81;  // waves
        return std::polar(0.8, 2 * std::numbers::pi * w);
    };
    TOpticalSystem system;
    SetPupil(system, nd, pupil);
    const double energy = psf::TransformPupilToPsf(system);
    std::vector<double> direct(nd * nd);
    double peak = 0, total = 0;
    for (int c = 0; c < nd; ++c)
        for (int r = 0; r < nd; ++r) {
            std::complex<double> sum;
            for (int pc = 0; pc < nd; ++pc)
                for (int pr = 0; pr < nd; ++pr)
                    sum += pupil(pr, pc) *
                           std::polar(1.0, -2 * std::numbers::pi * (pr * (r - h) + pc * (c - h)) / nd);
            direct[r + c * nd] = std::norm(sum);
            peak = std::max(peak, std::norm(sum));
            total += std::norm(sum);
        }
    EXPECT_NEAR(energy, total, 1e-5 * total);
    for (int c = 1; c < nd; ++c)
        for (int r = 1; r < nd; ++r)
            ASSERT_NEAR(At(system, r, c), direct[r + c * nd], 1e-5 * peak) << r << ", " << c;
    for (int k = 0; k < nd; ++k) {
        EXPECT_EQ(At(system, 0, k), At(system, 1, k)) << k;
        EXPECT_EQ(At(system, k, 0), At(system, k, 1)) << k;
    }
}

TEST(Transform, RefusesAGridThatIsNotAPowerOfTwo)
{
    TOpticalSystem system;
    SetPupil(system, 48, [](int r, int c) { return r == c ? 1.0 : 0.0; });
    const Mem<float> before = system.PsfRe;
    EXPECT_EQ(psf::TransformPupilToPsf(system), -1);
    EXPECT_EQ(std::memcmp(before.data, system.PsfRe.data, 48 * 48 * sizeof(float)), 0);
}

// A linear phase moves the PSF: growing towards +y (lower columns) it goes
// to +y, growing with the row (z) to higher rows.
TEST(Orientation, TiltedPupilsMoveThePsfTheirWay)
{
    const int nd = 64, h = nd / 2, t = 5;
    const auto disc = [&](int r, int c) { return (r - h) * (r - h) + (c - h) * (c - h) <= 100; };
    TOpticalSystem system;
    SetPupil(system, nd, [&](int r, int c) {
        return disc(r, c) ? std::polar(1.0, 2 * std::numbers::pi * t * (h - c) / nd) : 0.0;
    });
    psf::TransformPupilToPsf(system);
    EXPECT_EQ(Peak(system), std::make_pair(h, h - t));
    SetPupil(system, nd, [&](int r, int c) {
        return disc(r, c) ? std::polar(1.0, 2 * std::numbers::pi * t * (r - h) / nd) : 0.0;
    });
    psf::TransformPupilToPsf(system);
    EXPECT_EQ(Peak(system), std::make_pair(h + t, h));
}

// The diffraction-limited PSF of the f/10 paraboloid: the Airy pattern
// along both axes, and its MTF the one of a circular pupil; with the object
// at its focus the image lies at infinity and the pixel is an angle.
class IdealImage : public ::testing::TestWithParam<const char*> {
protected:
    static constexpr int nd = 256, h = nd / 2;
    TOpticalSystem system;
    // Grid width over pupil diameter: 4 with the object at infinity; a
    // finite object widens the aperture angle, not the pupil, by 4.
    double k = 0;

    void SetUp() override
    {
        psftest::Load(system, GetParam());
        psftest::SetSampling(system, nd, 4);
        k = system.Info.PupilStep * nd / system.Info.EntrancePupilDiameter;
        ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    }
};

INSTANTIATE_TEST_SUITE_P(Psf, IdealImage, ::testing::Values("parab-f10.os", "parab-f10-infinite.os"));

TEST(IdealImageAtInfinity, CentreAndPixelInMilliradians)
{
    TOpticalSystem system;
    psftest::Load(system, "parab-f10-infinite.os");
    psftest::SetSampling(system, 64, 1);
    EXPECT_NEAR(system.Info.Discrete, 0.54 / 10, 1e-9);  // lambda / D
    ASSERT_EQ(ComputePSF(system, 1, 0, 1), 1);           // 1 mm off the focus
    EXPECT_NEAR(std::fabs(system.PsfCentreY), std::atan(0.01) * 1000, 1e-6);
    EXPECT_NEAR(system.PsfCentreZ, 0, 1e-9);
}

TEST_P(IdealImage, AiryPatternAlongBothAxes)
{
    const double centre = At(system, h, h);
    for (int m = 0; m <= 13; ++m) {
        const double v = std::numbers::pi * m / k;
        const double airy = m == 0 ? 1 : std::pow(2 * std::cyl_bessel_j(1, v) / v, 2);
        EXPECT_NEAR(At(system, h, h + m) / centre, airy, 0.003) << m;
        EXPECT_NEAR(At(system, h + m, h) / centre, airy, 0.003) << m;
    }
}

TEST_P(IdealImage, MtfOfACircularPupil)
{
    // The MTF along an axis is the transform of the PSF's projection on it.
    std::vector<double> rows(nd, 0), cols(nd, 0);
    for (int c = 0; c < nd; ++c)
        for (int r = 0; r < nd; ++r) {
            rows[r] += At(system, r, c);
            cols[c] += At(system, r, c);
        }
    const auto mtf = [&](const std::vector<double>& line, int m) {
        std::complex<double> sum, zero;
        for (int i = 0; i < nd; ++i) {
            sum += line[i] * std::polar(1.0, -2 * std::numbers::pi * m * i / nd);
            zero += line[i];
        }
        return std::abs(sum) / std::abs(zero);
    };
    for (int m = 0; m * k < nd; m += 4) {
        const double x = m * k / nd;
        const double expected = 2 / std::numbers::pi * (std::acos(x) - x * std::sqrt(1 - x * x));
        EXPECT_NEAR(mtf(rows, m), expected, 0.003) << m;
        EXPECT_NEAR(mtf(cols, m), expected, 0.003) << m;
    }
}

// Coma of the f/5 paraboloid 1 degree off axis: the PSF's centroid lies
// where the spot's does, 4.365 um beyond the chief ray on the side of the
// image height (an independent trace).
TEST(Orientation, ComaPointsAwayFromTheAxis)
{
    TOpticalSystem system;
    psftest::Load(system, "parab-f5.os");
    psftest::SetSampling(system, 256, 4);
    const double pixel = system.Info.Discrete;
    for (int axis = 0; axis < 2; ++axis) {
        const double beamY = axis == 0 ? 1 : 0, beamZ = axis == 0 ? 0 : 1;
        ASSERT_EQ(ComputePSF(system, beamY, beamZ, 1), 1);
        const int nd = 256, h = nd / 2;
        double sum = 0, y = 0, z = 0;
        for (int c = 0; c < nd; ++c)
            for (int r = 0; r < nd; ++r) {
                const double v = At(system, r, c);
                sum += v;
                y += v * (h - c) * pixel;
                z += v * (r - h) * pixel;
            }
        const double along = (axis == 0 ? y : z) / sum, across = (axis == 0 ? z : y) / sum;
        const double height = axis == 0 ? system.PsfCentreY : system.PsfCentreZ;
        EXPECT_NEAR(std::fabs(height), 1.7455, 1e-3) << axis;
        EXPECT_GT(along * height, 0) << axis;
        EXPECT_NEAR(std::fabs(along), 4.365e-3, 0.15 * 4.365e-3) << axis;
        EXPECT_LT(std::fabs(across), 0.3 * pixel) << axis;
    }
}

}  // namespace
