[Common]
Name=singlet-infinite.os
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
{ R=100; Glass="1.5"; Dx=5; DextY=20; }
{ R=-100; Glass=""; Dx=99.1597; DextY=20; }
{ R=0; Glass=""; DextY=40; }
[Remark]
Biconvex singlet R +100 / -100, thickness 5, index 1.5, diameter 20, object
at infinity, fields 0 and 90 minutes. Focal length 100.8403, back focal
distance 99.1597; the image plane lies at the paraxial focus.
