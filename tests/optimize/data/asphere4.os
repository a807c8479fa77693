[Common]
Name=Singlet with a polynomial back surface
MonochromeSystem=1
LambdaW=0.5875618
Lambda=0.5875618
Weight=1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=0
Difrac=1
Discrete=0
ShowRecommendation=1
Nd=64
Unit=0
AlfaM=0,5;
Nray=21; DrawAllRays=0
Nsurf=4
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=1
Naper=0; Dentr=0

[Surfaces]
{ R=0; Glass=""; Dx=20; DextY=60; }
{ R=100; Glass="1.5"; Dx=5; DextY=20; }
{ R=-100; Glass=""; Dx=99.1597; DextY=20; }
{ R=0; Glass=""; DextY=40; }

[Surface_3]
TypeAspher=4
AsCoef=-0.005,2e-07;

[Remark]
The singlet whose back surface is x = a1 r^2 + a2 r^4 with a1 = 1/(2R),
R = -100: the same vertex radius, so the same paraxial data.
