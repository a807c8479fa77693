[Common]
Name=Thick meniscus with internal reflection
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
AlfaM=0,1;
Nray=21; DrawAllRays=0
Nsurf=4
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=1
Naper=0; Dentr=0

[Surfaces]
{ R=0; Glass=""; Dx=20; DextY=30; }
{ R=-200; Glass="1.9"; Dx=12; DextY=20; }
{ R=-16; Glass=""; Dx=15; DextY=40; }
{ R=0; Glass=""; DextY=60; }

[Remark]
Index 1.9, R -200 / -16, thickness 12. Inside the glass a ray parallel to
the axis at entrance height h meets the back surface at about 1.028 h, at
the angle asin(1.028 h / 16); the critical angle is asin(1 / 1.9): heights
up to 8 mm pass, from 9 mm on the ray is reflected totally.
