[Common]
Name=singlet-3lines.os
MonochromeSystem=0
LambdaW=0.5875618
Lambda=0.4861327,0.5875618,0.6562725
Weight=1,2,1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=0
Difrac=1
Discrete=0
ShowRecommendation=1
Nd=64
Unit=1
AlfaM=0,90;
Nray=21; DrawAllRays=0
Nsurf=4
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=1
Naper=0; Dentr=0

[Surfaces]
{ R=0; Glass=""; Dx=20; DextY=60; }
{ R=100; Glass="n-bk7_schott"; Dx=5; DextY=5; }
{ R=-100; Glass=""; Dx=95.918036; DextY=5; }
{ R=0; Glass=""; DextY=40; }
[Remark]
The singlet R +100 / -100, thickness 5, of N-BK7 (Schott table), stopped down
to a diameter of 5 (f/20), in the F, d and C lines with weights 1, 2, 1. The
image plane lies at the d-line paraxial focus, 95.9180 behind the lens
(indices 1.5223763, 1.5168000, 1.5143223: back focal distances 94.888,
95.918 and 96.383).
