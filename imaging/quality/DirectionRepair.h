// Cleaning the block directions the spectrum gave: a direction at odds with its neighbours
// is dropped, directions are evened out with their neighbours', and a block left without one
// takes the neighbours' found along its row and column. Low-contrast blocks (background) keep
// none and stop the filling, so it does not spread past the finger's edge.
#pragma once

#include "imaging/quality/BlockMaps.h"

namespace orq::quality {

// The mean of the directions of a block's eight neighbours that have one.
struct NeighbourDirection {
    int direction = kNoDirection;  // kNoDirection when none, or when they point every way
    double strength = 0;           // 0 (every way) to 1 (all alike)
    int count = 0;                 // neighbours with a direction
};
NeighbourDirection DireccionVecina(const BlockMaps& maps, int column, int row);

// Drops, until none is left to drop, each direction with fewer than three neighbours that
// have one, or more than three steps from the clear mean of its neighbours.
void QuitarDireccionesDiscordantes(BlockMaps& maps);

// Replaces each direction with the clear mean of three or more neighbours, and gives a
// block without one that mean of seven or more.
void SuavizarDirecciones(BlockMaps& maps);

// Gives a block without a direction (not low contrast) the mean of the nearest directions
// found looking up, down, left and right, nearer ones weighing more, when two or more are
// found before the image's edge or a low-contrast block.
void InterpolarDirecciones(BlockMaps& maps);

}  // namespace orq::quality
