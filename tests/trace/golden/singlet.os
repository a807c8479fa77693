[Common]
Name=Singlet
MonochromeSystem=1
LambdaW=0.5875618
Lambda=0.5875618
Weight=1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=0
Difrac=1
Discrete=0.0029721028110938
ShowRecommendation=1
Nd=64
Unit=0
AlfaM=0,5,10;
Nray=21; DrawAllRays=0
Nsurf=4
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=1
Naper=2; Dentr=20

[Surfaces]
{ R=0; Glass="1.000000 "; Dx=20; DextY=60; }
{ R=100; Glass="1.500000 "; Dx=5; DextY=20; }
{ R=-100; Glass="1.000000 "; Dx=99.1597; DextY=20; }
{ R=0; Glass="1.000000 "; DextY=40; }

[Remark]
