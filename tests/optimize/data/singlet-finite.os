[Common]
Name=Singlet, finite object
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
Unit=2
AlfaM=0,2,4;
Nray=21; DrawAllRays=0
Nsurf=4
TurnSystem=0

ObjectFinite=1
ImageFinite=1

AutoSetPupilParameters=1
Naper=0; Dentr=0

[Surfaces]
{ R=0; Glass=""; Dx=200; DextY=60; }
{ R=100; Glass="1.5"; Dx=5; DextY=20; }
{ R=-100; Glass=""; Dx=200; DextY=20; }
{ R=0; Glass=""; DextY=60; }

[Remark]
The singlet with the object 200 mm before the lens, field heights in mm.
Paraxially: a ray from the axial object point leaves the first surface
parallel to the axis, so the image lies 200 mm behind the lens.
