#pragma once
// Puts the optimizer into the program: the table editor's panel, the
// narcissus term of the evaluation and the editor's redraw after a step.
void InstallOptimizer();
