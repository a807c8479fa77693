[Common]
Name=Cemented achromat
MonochromeSystem=0
LambdaW=0.5875618
Lambda=0.4861327,0.5875618,0.6562725
Weight=1,1,1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=0
Difrac=1
Discrete=0.00232333214086075
ShowRecommendation=1
Nd=64
Unit=0
AlfaM=0,5,10;
Nray=21; DrawAllRays=0
Nsurf=5
TurnSystem=0

ObjectFinite=0
ImageFinite=1

AutoSetPupilParameters=1
Naper=2; Dentr=25

[Surfaces]
{ R=0; Glass="1.000000 "; Dx=20; DextY=60; }
{ R=44.78; Glass="n-bk7_schott"; Dx=6; DextY=25; }
{ R=-44.78; Glass="f2_schott"; Dx=2.5; DextY=25; }
{ R=-810.6; Glass="1.000000 "; Dx=93.4366; DextY=25; }
{ R=0; Glass="1.000000 "; DextY=40; }

[Remark]
