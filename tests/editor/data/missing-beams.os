[Common]
Name=Missing beams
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
AlfaM=20,25,30;
Nray=21; DrawAllRays=0
Nsurf=5
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=0
Naper=1; Dentr=10

[Surfaces]
{ R=0; Glass=""; Dx=20; DextY=60; }
{ R=100; Glass="1.5"; Dx=5; DextY=20; }
{ R=-100; Glass=""; Dx=30; DextY=20; }
{ R=0; Glass=""; Dx=69.1597; DextY=0.2; }
{ R=0; Glass=""; DextY=40; }

