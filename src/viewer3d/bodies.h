#pragma once
// The body painters of the 3D view: a round element (two conic faces, outer
// edge, central hole, 45-degree bevels), a rectangular element (two
// spherical faces on a rectangular outline with an optional hole) and a
// triangular prism, each drawn in its own frame into a renderer whose model
// transform the caller has set. Lengths are drawing units (already scaled).
//
// The renderer's surface callbacks carry no context, so the body being
// painted lives in one BodyPaintContext for the duration of a paint call:
// bodies are painted one at a time, never from inside another's drawing.

#include "graphics/renderer.h"

// One face of a round body as set up by BaseElement.
struct TRoundFace {
    double R = 0, e = 0, D = 0, d = 0, c = 0, cIn = 0;
    int q = 0;
    double absR = 0;
    double phiOut = 0, phiIn = 0;  // polar angles of the clear and hole rims
    double zOut = 0, zIn = 0;      // heights of those rims (face 2: plus T)
};

struct TRoundBody {
    TRoundFace face[2];
    double T = 0;
};

struct TRectBody {
    double R1 = 0, Wx = 0, Wy = 0, wx = 0, wy = 0, R2 = 0, T = 0;
    int q1 = 0, q2 = 0;
    double absR1 = 0, absR2 = 0;
};

struct BodyPaintContext {
    // The section angles of the round body being painted (radians): the
    // sector from SectionFi1 to SectionFi2 is cut away.
    double SectionFi1 = 0, SectionFi2 = 0;
    TRoundBody round;
    TRectBody rect;
    // The surface being sampled: face (0, 1), ring ends, rectangle side.
    int face = 0, side = 0, hole = 0;
    double ringR0 = 0, ringZ0 = 0, ringR1 = 0, ringZ1 = 0;
};

BodyPaintContext& BodyContext();

// Polar angle at which a conic face of radius R and eccentricity e reaches
// half-height h; false when the aperture does not fit the face.
bool RimAngle(double R, double e, double h, double& phi);

int BaseElement(double R1, double e1, double D1, double d1, double c1, double c1in, int q1, double R2, double e2,
                double D2, double d2, double c2, double c2in, int q2, double T);
void PaintBaseElement(TDrv3D* drv, double R1, double e1, double D1, double d1, double c1, double c1in, int q1,
                      double R2, double e2, double D2, double d2, double c2, double c2in, int q2, double T, int n);
int BaseRectElement(double R1, double Wx, double Wy, double wx, double wy, int q1, double R2, int q2, double T);
void PaintBaseRectElement(TDrv3D* drv, double R1, double Wx, double Wy, double wx, double wy, int q1, double R2,
                          int q2, double T, int n);
void PaintPrism(TDrv3D* drv, double a, double b, double L, double gamma);

// A reflecting face opposite a refracting one is shown as a mirror back:
// (0, 1) becomes (0, 2), then (1, 0) becomes (2, 0).
void AdjustFaceKinds(int& q1, int& q2);
